/*
 * Shows the tiles from which a new project's aspect ratio is picked and passes the choice on as a
 * ratio type. A tile reports a click on itself or on one of its platform icons through its create
 * handle; the area takes only the ratio from it and ignores further choices while a shared lock is
 * set. Pointer moves reach the area's event filter, which sets the hover state of the tiles. Both
 * classes renew their texts when the language notification comes.
 */
#include "projects/CreateProjectView.h"

#include "shell/GeneralSettings.h"
#include "uikit/FlatPanels.h"
#include "uikit/Localized.h"

#include "Core/Project/VEAspectRatio.h"
#include "platform/foundation/NotificationCenter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

// Shared by every create area: one choice per second.
bool gCreationLocked = false;

QString localized(const char* key)
{
    return GeneralSettings::defaults().localizedString(QString::fromUtf8(key));
}

QString ratioText(int64_t type)
{
    // A type outside this list gives a null string, which tooltipOfType turns into an empty tip.
    switch (type) {
    case 2:
        return QStringLiteral("16:9");
    case 3:
        return QStringLiteral("9:16");
    case 1:
        return QStringLiteral("1:1");
    case 4:
        return QStringLiteral("4:3");
    case 10:
        return QStringLiteral("21:9");
    default:
        return {};
    }
}

} // namespace

// ---- Tile -----------------------------------------------------------------------------------------

CreateProjectItem::CreateProjectItem(int64_t ratioType, QWidget* parent) : QWidget(parent)
{
    resize(112, 112);
    setRatioType(ratioType);
    setIsMouseIn(false);
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    // The observer above holds a bare `this`, so it must go with the tile. The signal comes from
    // ~QObject, when the derived part is already gone; the lambda therefore uses the address only
    // as a key.
    connect(this, &QObject::destroyed, [owner = static_cast<const void*>(this)] {
        foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(owner);
    });
}

const std::vector<QPushButton*>& CreateProjectItem::typeButtons() const
{
    // The platform row shows only under the pointer: it is made when first wanted.
    if (!m_subTypeView) {
        // The getter is const but builds the row on first use, hence the mutable members and the
        // cast needed for a parent and a click target.
        auto* self = const_cast<CreateProjectItem*>(this);
        m_subTypeView = new QWidget(self);
        m_subTypeView->setGeometry(0, 80, 112, 16);
        m_subTypeView->setVisible(m_isMouseIn);
        // Five is the longest list platformImagesOfType returns; a sixth name would get no button.
        // The last button spans 88 to 104, inside the tile's 112.
        for (int i = 0; i < 5; ++i) {
            auto* button = new QPushButton(m_subTypeView);
            button->setFlat(true);
            button->setGeometry(8 + 20 * i, 0, 16, 16);
            connect(button, &QPushButton::clicked, self, [self, button] { self->subTypeClicked(button); });
            m_typeButtons.push_back(button);
        }
        self->showTypeButtons();
    }
    return m_typeButtons;
}

QWidget* CreateProjectItem::subTypeView() const
{
    typeButtons();
    return m_subTypeView;
}

void CreateProjectItem::showTypeButtons()
{
    // Buttons are reused when the type changes: spare ones are hidden and lose their name. Before
    // the row exists the loop has nothing to do, so setRatioType may call this at any time.
    const auto images = platformImagesOfType(m_ratioType);
    for (size_t i = 0; i < m_typeButtons.size(); ++i) {
        QPushButton* button = m_typeButtons[i];
        const bool used = i < images.size();
        button->setVisible(used);
        // The picture's name picks its look; it is no text for the user, so the icon has no tip.
        button->setObjectName(used ? images[i] : QString());
    }
}

int CreateProjectItem::platformNumberOfImageName(const QString& name)
{
    // The position gives the number, counted from 1, so reordering changes what is reported.
    // "ic_pm_ins" must stay before "ic_pm_in": the test is by containment, and the shorter name
    // would match first and give 5 instead of 3. "ic_vimeo" matches none and gives 0.
    static const char* const kNames[] = {"ic_pm_youtube", "ic_pm_facebook", "ic_pm_ins",    "ic_pm_snapchat",
                                         "ic_pm_in",      "ic_pm_twitter",  "ic_pm_douyin", "ic_pm_imovie"};
    for (int i = 0; i < 8; ++i)
        if (name.contains(QLatin1String(kNames[i])))
            return i + 1;
    return 0;
}

std::vector<QString> CreateProjectItem::platformImagesOfType(int64_t type)
{
    switch (type) {
    case 2:
        return {"ic_vimeo", "ic_pm_youtube", "ic_pm_facebook", "ic_pm_ins", "ic_pm_in"};
    case 3:
        return {"ic_pm_facebook", "ic_pm_ins", "ic_pm_twitter", "ic_pm_in", "ic_pm_douyin"};
    case 1:
        return {"ic_pm_facebook", "ic_pm_ins", "ic_pm_in", "ic_pm_douyin"};
    case 4:
        return {"ic_vimeo"};
    case 10:
        return {"ic_pm_imovie"};
    default:
        return {};
    }
}

QString CreateProjectItem::tooltipOfType(int64_t type)
{
    if (type == 10)
        return localized("Create 21:9 Project(Movie)");
    const QString ratio = ratioText(type);
    // The text is translated first and the ratio filled in afterwards, so one key serves 16:9,
    // 9:16, 1:1 and 4:3.
    return ratio.isEmpty() ? QString() : localized("Create %1 Project").arg(ratio);
}

void CreateProjectItem::setRatioType(int64_t type)
{
    m_ratioType = type;
    showTypeButtons();
    // The picture is drawn once here, at the pixel ratio of this moment; paintEvent only copies
    // it.
    m_preview = QPixmap::fromImage(ratioPreview(type, devicePixelRatioF()));
    update();
    updateLanguage();
}

QImage CreateProjectItem::ratioPreview(int64_t type, qreal devicePixelRatio)
{
    constexpr int kBox = 60;
    const qreal scale = std::max<qreal>(1, devicePixelRatio);
    // At a ratio of 2 this makes 120 x 120 pixels, while the drawing below goes on in 60 x 60
    // units because the image knows its ratio.
    QImage image(int(kBox * scale), int(kBox * scale), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels, and the early return below hands the image out with
    // nothing else drawn.
    image.fill(Qt::transparent);
    VEAspectRatio ratio;
    ratio.setAspectRatioType(type);
    const QSizeF canvas = ratio.videoSize();
    if (canvas.isEmpty())
        return image;
    // The canvas fitted into the box, less a margin for the outline.
    const QSizeF shape = canvas.scaled(QSizeF(kBox - 6, kBox - 6), Qt::KeepAspectRatio);
    // Centres the shape in the box: a 16:9 canvas becomes 54 x 30.375 and starts at (3, 14.8). The
    // 3 units left at the sides hold the outer half of the 1.5 wide pen.
    const QRectF frame(QPointF((kBox - shape.width()) / 2, (kBox - shape.height()) / 2), shape);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
    painter.setBrush(QColor(255, 255, 255, 25));
    painter.drawRoundedRect(frame, 3, 3);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, kBox, kBox), Qt::AlignCenter, ratioText(type));
    return image;
}

void CreateProjectItem::setIsMouseIn(bool in)
{
    // The area calls this on every pointer move, so an unchanged state returns without a repaint.
    // Entering still goes on while the platform row has not been made.
    if (in == m_isMouseIn && (m_subTypeView || !in))
        return;
    m_isMouseIn = in;
    if (in)
        typeButtons();
    // Leaving makes no row for a tile that never had the pointer.
    if (m_subTypeView)
        m_subTypeView->setVisible(in);
    update();
}

void CreateProjectItem::paintEvent(QPaintEvent*)
{
    // White at 8 %, or 16 % under the pointer, where the picture rises to make room for the platform row.
    QPainter painter(this);
    uikit::fillPanel(painter, this, rect(), QColor(255, 255, 255, m_isMouseIn ? 41 : 20), 6);
    const QSize box(60, 60);
    // Under the pointer the picture of a 112 high tile runs from 10 to 70, clear of the row that
    // starts at 80; otherwise it runs from 26 to 86.
    const QPoint corner(width() / 2 - 30, m_isMouseIn ? height() / 2 - 46 : height() / 2 - 30);
    const QSize shown = m_preview.deviceIndependentSize().toSize();
    painter.drawPixmap(corner + QPoint((box.width() - shown.width()) / 2, (box.height() - shown.height()) / 2),
                       m_preview);
}

void CreateProjectItem::click()
{
    // 0 means no platform, the same number an icon with an unlisted name reports.
    if (m_createHandle)
        m_createHandle(m_ratioType, 0);
}

void CreateProjectItem::subTypeClicked(QPushButton* sender)
{
    if (m_createHandle && sender)
        m_createHandle(m_ratioType, platformNumberOfImageName(sender->objectName()));
}

void CreateProjectItem::updateLanguage()
{
    setToolTip(tooltipOfType(m_ratioType));
}

void CreateProjectItem::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // Releasing outside the tile cancels the click. A left click on a platform icon is taken by
    // its button and does not arrive here as well, so it is reported once.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

// ---- Area -----------------------------------------------------------------------------------------

CreateProjectView::CreateProjectView(QWidget* parent)
    : QWidget(parent), m_titleLbl(new QLabel(this)),
      m_typeEmptyBtn(new FilledButton(QColor(255, 255, 255, 20), 6, Qt::white, this)), m_contendView(new QWidget(this))
{
    resize(830, 170);
    QFont title = m_titleLbl->font();
    title.setPointSize(13);
    title.setWeight(QFont::Medium);
    m_titleLbl->setFont(title);
    QPalette titleLook = m_titleLbl->palette();
    titleLook.setColor(QPalette::WindowText, Qt::white);
    m_titleLbl->setPalette(titleLook);
    m_titleLbl->setGeometry(30, 0, 400, 18);
    m_contendView->setGeometry(0, 18, 830, 152);
    // Without tracking, Qt sends move events only while a button is held, and the hover state
    // would not follow the pointer.
    m_contendView->setMouseTracking(true);
    m_contendView->installEventFilter(this);
    m_typeEmptyBtn->setParent(m_contendView);
    m_typeEmptyBtn->setGeometry(30, 20, 112, 112);
    m_typeEmptyBtn->setText(QStringLiteral("+"));
    connect(m_typeEmptyBtn, &QPushButton::clicked, this, &CreateProjectView::createDefault);
    // The default tile ends at 30 + 112 = 142, and a gap of 16 gives 158. The others follow at
    // 286, 414, 542 and 670, so the last ends at 782 of 830.
    int x = 158;
    QPointer<CreateProjectView> self(this);
    for (int64_t type : {2, 3, 1, 4, 10}) {
        auto* item = new CreateProjectItem(type, m_contendView);
        item->setGeometry(x, 20, 112, 112);
        item->setIsMouseIn(false);
        item->setMouseTracking(true);
        // Moves over a tile go to the tile first, so the area watches each one besides the
        // container.
        item->installEventFilter(this);
        // The platform number is dropped here: an icon click creates the same project as a click
        // on its tile.
        item->setCreateHandle([self](int64_t ratio, int) {
            if (self)
                self->createProjectWithRatioType(ratio);
        });
        m_items.push_back(item);
        x += 112 + 16;
    }
    updateLanguage();
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
}

CreateProjectView::~CreateProjectView()
{
    // The language observer captured a bare `this` and would otherwise be called on a destroyed
    // area.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void CreateProjectView::updateLanguage()
{
    m_titleLbl->setText(localized("Create New Project"));
    m_typeEmptyBtn->setToolTip(localized("Create New Project"));
}

void CreateProjectView::createProjectWithRatioType(int64_t type)
{
    if (!gCreationLocked) {
        if (m_createHander)
            m_createHander(type);
        gCreationLocked = true;
    }
    // The flag is global and the timer hangs on the application, so the lock is released even if
    // the area is gone by then.
    QTimer::singleShot(1000, qApp, [] { gCreationLocked = false; });
}

bool CreateProjectView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        // The event may come from the container or from a tile, each with its own local
        // coordinates; the global position brings them to the container's, in which the tile
        // geometries are given.
        const QPoint at = m_contendView->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        // Every tile is set on each move, so the one just left goes dark. At x = 290 the tile at
        // 286 lights up; at x = 400, in a gap, none does.
        for (CreateProjectItem* item : m_items)
            item->setIsMouseIn(item->geometry().contains(at));
    }
    // Leaving keeps the tiles' look until the pointer moves over the area again.
    return QWidget::eventFilter(watched, event);
}
