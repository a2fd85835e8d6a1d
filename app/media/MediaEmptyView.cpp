/*
 * Draws the media bin's empty state: four record tiles and a drop area with an import button, or
 * one line of text for the favourites folder. An index from 0 to 3 ties together a tile's bit,
 * title and frame. Tile 2 is the iOS one: connectDeviceChanged sets its text, title frame and dot
 * from the connected devices, while layoutParts places the rest. Clicks on a tile go to record(),
 * which calls the record handler or first asks for a device in a menu. Frames passed to
 * ui::setFrame have their origin at the bottom left.
 */
#include "media/MediaEmptyView.h"

#include "media/MediaText.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BottomLeftFrame.h"
#include "projects/TLFolder.h"
#include "projects/TLFolderManager.h"
#include "shell/MainMenu.h"
#include "uikit/CustomMenu.h"
#include "uikit/SystemFontManager.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

const QString kLanguageUpdate = QStringLiteral("kLocalizedLanguageUpdateNotificationKey");
const QString kDeviceIndexKey = QStringLiteral("MediaRecordDeviceIndexKey");

QFont titleFont()
{
    return uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Medium"), 13, QFont::Medium);
}

} // namespace

MediaEmptyView::MediaEmptyView(QWidget* parent)
    : QWidget(parent)
{
    m_contend = new QWidget(this);
    m_dragInfo = new QWidget(m_contend);
    m_dragInfo->setObjectName(QStringLiteral("dragInfoView"));
    m_dragTitle = new QLabel(m_dragInfo);
    m_dragTitle->setWordWrap(true);
    m_dragTitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_dragTitle->setFont(titleFont());
    m_dragTitle->setStyleSheet(QStringLiteral("color: rgba(255,255,255,222);"));
    m_importHolder = new QWidget(m_dragInfo);
    m_importBtn = new QPushButton(QStringLiteral("+"), m_importHolder);
    m_importBtn->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #C04CF8; border: none;"
                                              " border-radius: 16px; font-size: 20px; }"));
    connect(m_importBtn, &QPushButton::clicked, this, [this] {
        if (m_importHandle)
            m_importHandle();
    });

    // One bit a tile, so running recorders combine into a mask: 5 is Screen and iOS.
    const int bits[] = {1, 2, 4, 8};
    for (int i = 0; i < 4; ++i) {
        Tile& tile = m_tiles[i];
        tile.bit = bits[i];
        tile.view = new QWidget(m_contend);
        tile.view->setAttribute(Qt::WA_StyledBackground);
        // Without a selector this style reaches the children too, which is why the button and the
        // title set a transparent background.
        tile.view->setStyleSheet(QStringLiteral("background: #2D2D2D; border-radius: 6px;"));
        tile.button = new QPushButton(tile.view);
        tile.button->setFlat(true);
        tile.button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
        tile.title = new QLabel(tile.view);
        tile.title->setFont(titleFont());
        tile.title->setAlignment(Qt::AlignCenter);
        tile.title->setStyleSheet(QStringLiteral("color: rgba(255,255,255,222); background: transparent;"));
        // A press on the title is the tile's: it lies over the tile's button.
        tile.title->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(tile.button, &QPushButton::clicked, this, [this, i] { record(i); });
    }
    m_iosDot = new QWidget(m_tiles[2].view);
    m_iosDot->setAttribute(Qt::WA_StyledBackground);
    m_iosDot->setStyleSheet(QStringLiteral("background: #3DD68C; border-radius: 5px;"));
    m_iosDot->hide();

    m_collectEmpty = new QLabel(this);
    m_collectEmpty->setAlignment(Qt::AlignCenter);
    m_collectEmpty->setFont(titleFont());
    m_collectEmpty->setStyleSheet(QStringLiteral("color: rgba(255,255,255,102);"));
    m_collectEmpty->hide();

    // Comes after the tiles and the dot are made, as it reaches connectDeviceChanged, which uses
    // them.
    setIsFullSizeMode(true);
    QPointer<MediaEmptyView> self(this);
    foundation::NotificationCenter::defaultCenter().addObserver(
        kLanguageUpdate,
        [self](const foundation::Notification&) {
            if (self)
                self->updateLanguage();
        },
        nullptr, this);
    updateLanguage();
}

MediaEmptyView::~MediaEmptyView()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void MediaEmptyView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(path, QColor(34, 34, 34));
}

void MediaEmptyView::updateLanguage()
{
    // Tile 2 is left out because its title depends on the device; connectDeviceChanged sets it.
    m_tiles[0].title->setText(mediaText("Screen"));
    m_tiles[1].title->setText(mediaText("Camera"));
    m_tiles[3].title->setText(mediaText("Audio"));
    m_dragTitle->setText(mediaText("Drag and drop your videos, audios or images here! Or click here to import media."));
    m_collectEmpty->setText(mediaText("No Favorite"));
    // Texts first, since the layout measures them; devices last, since they need the tile width
    // the layout sets.
    layoutParts();
    connectDeviceChanged();
}

void MediaEmptyView::setTlFolder(std::shared_ptr<TLFolder> folder)
{
    m_folder = std::move(folder);
    const bool favourites = m_folder && m_folder->folderID == TLFolderManager::kFavoriteFolderID;
    m_collectEmpty->setVisible(favourites);
    m_dragInfo->setVisible(!favourites);
    for (const Tile& tile : m_tiles)
        tile.view->setVisible(!favourites);
    // Put out here, because setMouseMovePoint leaves the light alone in this folder.
    if (favourites)
        applyLight(false);
    layoutParts();
}

void MediaEmptyView::setIsFullSizeMode(bool fullSize)
{
    if (fullSize != m_isFullSizeMode) {
        m_isFullSizeMode = fullSize;
        layoutParts();
    }
    // Runs even when the mode is unchanged, so a repeated call still refreshes the iOS tile; after
    // the layout, because the tile width differs by mode.
    connectDeviceChanged();
}

void MediaEmptyView::resizeEvent(QResizeEvent*)
{
    layoutParts();
}

void MediaEmptyView::layoutParts()
{
    const double height = m_isFullSizeMode ? 328 : 330;
    const double V = width();
    ui::setFrame(m_contend, QRectF(0, (this->height() - height) / 2, V, height));
    m_collectEmpty->setGeometry(rect());
    const double W = V;
    const QSizeF tile = m_isFullSizeMode ? QSizeF(96, 60) : QSizeF(127, 60);
    QRectF frames[4];
    if (m_isFullSizeMode) {
        // Four tiles of 96 and three gaps of 16 make 432, so starting 216 left of the middle
        // centres the row: at W 600 the tiles start at 84, 196, 308 and 420.
        for (int i = 0; i < 4; ++i)
            frames[i] = QRectF(W / 2 - 216 + i * (tile.width() + 16), 20, tile.width(), tile.height());
    } else {
        // Two rows of two, 16 apart both ways. With y growing upwards, Screen and Camera at 86
        // form the upper row, iOS and Audio at 10 the lower.
        frames[0] = QRectF(QPointF(W / 2 - 135, 86), tile);
        frames[1] = QRectF(QPointF(W / 2 + 8, 86), tile);
        frames[2] = QRectF(QPointF(W / 2 - 135, 10), tile);
        frames[3] = QRectF(QPointF(W / 2 + 8, 10), tile);
    }
    for (int i = 0; i < 4; ++i) {
        ui::setFrame(m_tiles[i].view, frames[i]);
        m_tiles[i].button->setGeometry(m_tiles[i].view->rect());
        // The iOS title's width and place depend on the dot, so connectDeviceChanged frames it.
        if (i != 2) {
            // The title keeps its fitted height, as wide as its tile, 8 above the tile's bottom.
            const double h = m_tiles[i].title->sizeHint().height();
            ui::setFrame(m_tiles[i].title, QRectF(0, 8, tile.width(), h));
        }
    }
    // QRectF::bottom() is y + height, which is the upper edge here: the full-size tiles end at 80
    // and the drop area starts above them at 112.
    const QRectF drop = m_isFullSizeMode
                            ? QRectF(V / 2 - 209, frames[0].bottom() + 32, 418, 228)
                            : QRectF(V / 2 - 136, frames[1].bottom() + 28, 272, 184);
    ui::setFrame(m_dragInfo, drop);
    const double fitWidth = drop.width() - (m_isFullSizeMode ? 136 : 76);
    const QRect fitted = m_dragTitle->fontMetrics().boundingRect(QRect(0, 0, int(fitWidth), 1000),
                                                                 Qt::TextWordWrap | Qt::AlignHCenter,
                                                                 m_dragTitle->text());
    const double w = fitted.width();
    const double t = fitted.height();
    // The block of button area (70), gap (12) and text (t) is centred in the drop area with the
    // text below. With a drop height of 228 and t 32, B is 114: the text starts at 57, the holder
    // runs from 101 to 171, and 57 stays free on either side.
    const double B = 70 + 12 + t;
    const QRectF holder(drop.width() / 2 - 82.5, drop.height() / 2 - B / 2 + 12 + t, 165, 70);
    ui::setFrame(m_importHolder, holder);
    ui::setFrame(m_importBtn, QRectF(165 / 2.0 - 16.5, 70 / 2.0 - 16.5, 33, 33));
    ui::setFrame(m_dragTitle, QRectF(drop.width() / 2 - w / 2, holder.y() - 12 - t, w, t));
}

void MediaEmptyView::setRecodeType(int bits)
{
    m_recodeType = bits;
    for (const Tile& tile : m_tiles) {
        // A stylesheet opacity would not reach the children: the tile's own
        // colours are drawn at half strength instead.
        const bool dimmed = bits & tile.bit;
        tile.view->setStyleSheet(dimmed ? QStringLiteral("background: rgba(45,45,45,128); border-radius: 6px;")
                                        : QStringLiteral("background: #2D2D2D; border-radius: 6px;"));
        tile.title->setStyleSheet(dimmed ? QStringLiteral("color: rgba(255,255,255,111); background: transparent;")
                                         : QStringLiteral("color: rgba(255,255,255,222); background: transparent;"));
    }
}

void MediaEmptyView::applyLight(bool lit)
{
    m_lit = lit;
    m_dragInfo->setAttribute(Qt::WA_StyledBackground);
    // The selector keeps the colour off the title and the holder; it must match the object name
    // set in the constructor.
    m_dragInfo->setStyleSheet(lit ? QStringLiteral("#dragInfoView { background: #2F2F2F; border-radius: 6px; }")
                                  : QStringLiteral("#dragInfoView { background: transparent; border-radius: 6px; }"));
}

void MediaEmptyView::setIsDragFileEnter(bool entered)
{
    m_isDragFileEnter = entered;
    applyLight(entered);
}

void MediaEmptyView::setMouseMovePoint(const QPointF& point)
{
    m_mouseMovePoint = point;
    if (m_folder && m_folder->folderID == TLFolderManager::kFavoriteFolderID)
        return;
    // The drop area's frame is in the content's coordinates; the point is compared unchanged.
    applyLight(ui::frame(m_dragInfo).contains(point));
}

void MediaEmptyView::connectDeviceChanged()
{
    const MainMenu& menus = MainMenu::menu();
    Tile& ios = m_tiles[2];
    const double tileWidth = ios.view->width();
    // No device at all: an earlier choice is dropped, the dot is hidden and the title is centred
    // with at least 5 free on each side.
    if (!menus.airDevice() && menus.devices().isEmpty()) {
        m_currentDevice = {};
        m_iosDot->hide();
        ios.title->setText(mediaText("iOS"));
        const double w = std::min<double>(ios.title->sizeHint().width(), tileWidth - 10);
        ui::setFrame(ios.title, QRectF((tileWidth - w) / 2, 8, w, ios.title->sizeHint().height()));
        return;
    }
    m_iosDot->show();
    // A device chosen earlier stays while it is still listed.
    const bool airStays = m_currentDevice.airDevice && m_currentDevice.airDevice == menus.airDevice();
    // USB entries are matched by id, so a device kept from an earlier list is still recognised.
    const bool usbStays = m_currentDevice.usbDevice &&
                          std::any_of(menus.devices().begin(), menus.devices().end(), [&](const CaptureDevice& d) {
                              return d.uniqueID == m_currentDevice.usbDevice->uniqueID;
                          });
    // Falls back to the AirPlay device, then to the first USB one; first() has an entry here
    // because the case of no device returned above.
    if (!airStays && !usbStays) {
        m_currentDevice = {};
        if (menus.airDevice())
            m_currentDevice.airDevice = menus.airDevice();
        else
            m_currentDevice.usbDevice = menus.devices().first();
    }
    ios.title->setText(m_currentDevice.airDevice ? m_currentDevice.airDevice->name
                                                 : m_currentDevice.usbDevice->localizedName);
    // 19 is the dot's left margin (5), its width (10) and a gap of 4; a long name is cut to the
    // rest, 77 of a 96 tile.
    const double w = std::min<double>(ios.title->sizeHint().width(), tileWidth - 19);
    const double h = ios.title->sizeHint().height();
    ui::setFrame(ios.title, QRectF(19, 8, w, h));
    ui::setFrame(m_iosDot, QRectF(5, 8 + h / 2 - 7, 10, 10));
}

void MediaEmptyView::record(int index)
{
    if (index < 0 || index > 3)
        return;
    Tile& tile = m_tiles[index];
    // A running recorder's tile is dimmed and cannot start it again.
    if (m_recodeType & tile.bit)
        return;
    if (index != 2) {
        if (m_recordHandle)
            m_recordHandle(tile.bit, {}, tile.button);
        return;
    }
    const MainMenu& menus = MainMenu::menu();
    const int candidates = (menus.airDevice() ? 1 : 0) + int(menus.devices().size());
    // With one device there is nothing to ask: m_currentDevice is sent as the last
    // connectDeviceChanged left it. With none, an empty device is sent.
    if (candidates <= 1) {
        if (m_recordHandle)
            m_recordHandle(4, candidates ? m_currentDevice : MediaRecordDevice{}, tile.button);
        return;
    }
    m_menu = CustomMenu::menu();
    m_menu->clearAllItems();
    if (menus.airDevice()) {
        QVariantMap entry = CustomMenu::itemWithTitle(QStringLiteral("[Airplay]%1").arg(menus.airDevice()->name), true, 3);
        // USB entries count from 0, so -1 is free to mean the AirPlay device.
        entry.insert(kDeviceIndexKey, -1);
        m_menu->addMenuItemWithDict(entry);
    }
    for (int i = 0; i < menus.devices().size(); ++i) {
        QVariantMap entry =
            CustomMenu::itemWithTitle(QStringLiteral("[USB]%1").arg(menus.devices().at(i).localizedName), true, 3);
        entry.insert(kDeviceIndexKey, i);
        m_menu->addMenuItemWithDict(entry);
    }
    // The menu answers later, when the view or the button may be gone; both pointers then read
    // null.
    QPointer<MediaEmptyView> self(this);
    QPointer<QWidget> sender(tile.button);
    m_menu->setClickHandle([self, sender](CustomMenu*, const std::optional<QVariantMap>& item) {
        if (self)
            self->deviceMenuClicked(item, sender);
    });
    const QRect button = tile.button->geometry().translated(tile.view->mapTo(window(), QPoint()));
    // Flips y to a bottom-left origin: in a window 600 high, a button whose bottom is at 200 gets
    // y 400.
    m_menu->showWithRect(QRectF(button.x(), window()->height() - button.bottom(), button.width(), button.height()),
                         window());
}

void MediaEmptyView::deviceMenuClicked(const std::optional<QVariantMap>& item, QWidget* sender)
{
    if (!item)
        return;
    const MainMenu& menus = MainMenu::menu();
    bool hasIndex = false;
    // Without the flag a missing key would read as 0, the first USB device.
    const int index = item->value(kDeviceIndexKey).toInt(&hasIndex);
    if (!hasIndex)
        return;
    // The entry carries its device's index, never a name to search for.
    if (index == -1 && menus.airDevice())
        m_currentDevice = {menus.airDevice(), std::nullopt};
    else if (index >= 0 && index < menus.devices().size())
        m_currentDevice = {nullptr, menus.devices().at(index)};
    else
        return;
    // Shows the new choice on the tile; the device has just been found in the list, so it is kept
    // and passed on below.
    connectDeviceChanged();
    if (m_recordHandle)
        m_recordHandle(4, m_currentDevice, sender);
}
