/*
 * Fills a clip's label strip from the clip it holds. setSource stores the clip and runs
 * reloadData, which sets title, icon, speed pill, x positions and link mark in that order. The
 * static helpers choose the title and icon from the clip's type and subtype, while
 * updateViewsConstraints works out three x offsets that placeParts turns into frames. Whether the
 * pill is shown decides where the title starts, so the speed step has to come before the layout
 * step. Fonts and colours come from the add functions, which an owner calls separately.
 */
#include "Core/Timeline/VESourceCellBottomView.h"

#include "Core/Parameters/VEAnimation.h"
#include "Core/Player/VEBaseButton.h"
#include "Core/Player/VEColorConfig.h"
#include "Core/Player/VEFontConfig.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VEVideoSource.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QCoreApplication>
#include <QLabel>

namespace {

// The text in the interface language (the "Localizable" table). Not named tr(): inside the
// view's members QObject::tr would win and look the text up under the class, where it is missing.
QString localizedTitle(const char* english)
{
    return QCoreApplication::translate("Localizable", english);
}

// The speed sits on the concrete clip classes, hence the casts. An empty result means the clip has
// no speed, and the caller then hides the pill.
std::optional<double> speedOf(const VESource& source)
{
    if (auto* video = dynamic_cast<const VEVideoSource*>(&source))
        return video->speed();
    if (auto* audio = dynamic_cast<const VEAudioSource*>(&source))
        return audio->speed();
    return std::nullopt;
}

bool isVideoOrAudio(const VESource& source)
{
    return source.sourceType() == VESourceTypeVideo || source.sourceType() == VESourceTypeAudio;
}

} // namespace

VESourceCellBottomView::VESourceCellBottomView(const QRectF& frame, QWidget* parent) : BottomLeftView(parent)
{
    m_contentView = new ui::BottomLeftView(this);
    m_contentView->show();
    m_iconImgBtn = new VEBaseButton(m_contentView);
    m_iconImgBtn->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    m_linkButton = new VEBaseButton(m_contentView);
    m_linkButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: white; }"));
    m_linkButton->setText(QStringLiteral("\u221E"));
    m_titleLabel = new QLabel(m_contentView);
    m_speedContentView = new ui::BottomLeftView(m_contentView);
    m_speedLabel = new QLabel(m_speedContentView);
    m_speedLabel->setAlignment(Qt::AlignCenter);
    // Mouse events pass through these parts and their children, so a press on the icon or title
    // lands on the content view as if they were absent. The speed label is covered through its
    // parent.
    for (QWidget* w : std::initializer_list<QWidget*>{m_iconImgBtn, m_linkButton, m_titleLabel, m_speedContentView})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    // This comes last because setFrame uses m_contentView and placeParts uses the other children.
    setFrame(frame);
}

void VESourceCellBottomView::setFrame(const QRectF& frame)
{
    BottomLeftView::setFrame(frame);
    m_contentView->setFrame(bounds());
    placeParts();
}

void VESourceCellBottomView::setSource(const std::shared_ptr<VESource>& source)
{
    m_source = source;
    reloadData();
}

void VESourceCellBottomView::reloadData()
{
    updateTitle();
    updateImageIcon();
    updateSpeedData();
    updateViewsConstraints();
    updateSourceLink();
}

QString VESourceCellBottomView::titleForSource(const VESource& source)
{
    const int32_t type = source.sourceType();
    const int32_t role = source.subType();
    if (type == VESourceTypeVideo || type == VESourceTypeAudio ||
        (type == VESourceTypeImage && role == VESourceSubTypeImage)) {
        // The test is for a null tag, not an empty one: a tag set to an empty string still wins
        // over the asset name and gives a blank title.
        const auto info = source.info();
        const QString tag = info->tempTagName();
        return tag.isNull() ? info->assetName() : tag;
    }
    if (type == VESourceTypeImage)
        return role == VESourceSubTypeGif ? localizedTitle("Stickers") : QString();
    if (type == VESourceTypeText) {
        if (role == VESourceSubTypeAnimatedText) {
            static const char* const names[] = {"Fade",         "Right",          "Left",           "Up",
                                                "Down",         "Fade Zoom In",   "Fade Zoom Out",  "Scroll to Right",
                                                "Scroll to Left", "Scroll to Top", "Scroll to Down", "Blur",
                                                "Vertical",     "",               "Typewriter"};
            // The base type counts from 1, so 3 picks "Left" and 15 picks "Typewriter". The range
            // test comes first and guards the array access; 14 has an empty name and gives no
            // title, as does 0.
            const int64_t base = source.animation()->inAnimationTypeBaseType();
            return base >= 1 && base <= 15 && names[base - 1][0] ? localizedTitle(names[base - 1]) : QString();
        }
        auto* text = dynamic_cast<const VETextSource*>(&source);
        return text ? text->text() : QString();
    }
    if (type == VESourceTypeFilter)
        return role == VESourceSubTypeMosaic ? localizedTitle("Mosaic") : localizedTitle("Filter");
    return QString();
}

QString VESourceCellBottomView::elidedTitle(const QString& title)
{
    if (title.size() <= 50)
        return title;
    // A title of 60 characters comes out as 22 + 3 + 22 = 47. Passing both halves in one arg()
    // call fills the places in a single pass, so a "%2" inside the title's own text is not taken
    // for a placeholder.
    return QStringLiteral("%1...%2").arg(title.left(22), title.right(22));
}

void VESourceCellBottomView::updateTitle()
{
    const QString title = m_source ? elidedTitle(titleForSource(*m_source)) : QString();
    // A clip with nothing to show leaves no stale title behind.
    m_titleLabel->setText(title);
}

// Picks the icon by type, then by subtype for images and filters. Video and audio clips fall to
// the default and get an empty name, which is why their title can start further left.
QString VESourceCellBottomView::iconNameForSource(const VESource& source)
{
    switch (source.sourceType()) {
    case VESourceTypeImage:
        if (source.subType() == VESourceSubTypeImage)
            return QStringLiteral("ic_edit_picture");
        if (source.subType() == VESourceSubTypeGif)
            return QStringLiteral("ic_axis_stickers");
        return QString();
    case VESourceTypeText:
        return QStringLiteral("ic_axis_text");
    case VESourceTypeFilter:
        return source.subType() == VESourceSubTypeMosaic ? QStringLiteral("ic_axis_mosaic_nor")
                                                         : QStringLiteral("ic_axis_filter");
    default:
        return QString();
    }
}

void VESourceCellBottomView::updateImageIcon()
{
    m_iconName = m_source ? iconNameForSource(*m_source) : QString();
    m_iconImgBtn->setImage(ui::imageNamed(m_iconName));
}

void VESourceCellBottomView::updateSpeedData()
{
    const auto speed = m_source && isVideoOrAudio(*m_source) ? speedOf(*m_source) : std::nullopt;
    if (speed) {
        // Speeds up to 0.25 get two decimals, because one decimal cannot show a quarter: 0.25
        // reads "0.25x" while 1.5 reads "1.5x".
        m_speedLabel->setText(QString::asprintf(*speed > 0.25 ? "%.1fx" : "%.2fx", *speed));
        // At exactly normal speed the pill is hidden, though its text has been set.
        m_speedContentView->setVisible(*speed != 1.0);
    } else {
        m_speedContentView->setVisible(false);
    }
    // Showing or hiding the pill moves the title, so the offsets are worked out again here for
    // callers that refresh the speed alone.
    updateViewsConstraints();
}

void VESourceCellBottomView::updateViewsConstraints()
{
    // Without a clip the offsets keep their last values.
    if (!m_source)
        return;
    if (isVideoOrAudio(*m_source)) {
        // isVisibleTo tells whether the pill would show once the content view does, so the answer
        // holds even while the strip is not yet on screen. The 66 is the pill's left edge 8, its
        // width 50 and a gap of 8.
        const double base = m_speedContentView->isVisibleTo(m_contentView) ? 66 : 8;
        m_linkX = base;
        m_titleX = base;
    } else {
        m_linkX = 8;
        m_titleX = 28;
    }
    // The link mark takes 16 points in front of the title and icon. A linked sticker has the mark
    // at 8, the icon at 24 and the title at 44 instead of 28; a linked video with a pill has the
    // mark at 66 and the title at 82.
    if (m_source->isLink()) {
        m_titleX += 16;
        m_iconX = 24;
    } else {
        m_iconX = 8;
    }
    placeParts();
}

void VESourceCellBottomView::updateSourceLink()
{
    m_linkButton->setVisible(m_source && m_source->isLink());
}

void VESourceCellBottomView::placeParts()
{
    const double h = bounds().height();
    // Centres the 16-point parts: a height of 30 gives y = 7, and a strip lower than 16 is held at
    // 0.
    const double y = std::max(0.0, (h - 16) / 2);
    ui::setBottomLeftFrame(m_iconImgBtn, QRectF(m_iconX, y, 16, 16));
    ui::setBottomLeftFrame(m_linkButton, QRectF(m_linkX, y, 16, 16));
    ui::setBottomLeftFrame(m_speedContentView, QRectF(8, y, 50, 16));
    m_speedLabel->setGeometry(0, 0, 50, 16);
    // The title runs to 4 points before the right edge, so a width of 200 with the title at 28
    // leaves 168. A clip too narrow for it gets width 0 rather than a negative one. The extra
    // height of 2 and the y - 1 keep it centred with the other parts.
    ui::setBottomLeftFrame(m_titleLabel, QRectF(m_titleX, y - 1, std::max(0.0, bounds().width() - m_titleX - 4), 18));
}

void VESourceCellBottomView::addContentView()
{
    m_contentView->setBorderWidth(1);
    m_contentView->setCornerRadius(6);
}

void VESourceCellBottomView::addTitleLabel()
{
    m_titleLabel->setFont(VEFontConfig::config().title6());
    // The palette is copied, changed in one role and set back, which leaves its other colours as
    // they were.
    QPalette p = m_titleLabel->palette();
    p.setColor(QPalette::WindowText, VEColorConfig::config().trackTitle());
    m_titleLabel->setPalette(p);
}

void VESourceCellBottomView::addSpeedView()
{
    m_speedContentView->setCornerRadius(4);
    m_speedContentView->setBackgroundColor(VEColorConfig::config().trackSpeedBG());
    QPalette p = m_speedLabel->palette();
    p.setColor(QPalette::WindowText, VEColorConfig::config().trackSpeedTitle());
    m_speedLabel->setPalette(p);
    m_speedLabel->setFont(VEFontConfig::config().title6());
}
