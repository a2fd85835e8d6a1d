/*
 * Shows a marker's name, time and note in a rounded dark panel. setTrackMark() fills the texts and
 * setFrame() places them; neither calls the other, so a longer note does not enlarge the tip.
 */
#include "timeline/TrackMarkTipView.h"
#include "timeline/TimelineGeometry.h"

#include "projects/TrackMark.h"

#include "uikit/SystemFontManager.h"


#include <QLabel>

namespace {

QLabel* tipLabel(QWidget* parent, const QFont& font)
{
    auto* label = new QLabel(parent);
    label->setFont(font);
    QPalette palette = label->palette();
    QColor text(Qt::white);
    text.setAlphaF(0.87f);
    palette.setColor(QPalette::WindowText, text);
    label->setPalette(palette);
    label->setWordWrap(true);
    // Top alignment keeps the start of a long note visible when the label is too short for it.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

TrackMarkTipView::TrackMarkTipView(QWidget* parent) : BottomLeftView(parent)
{
    m_contendView = new ui::BottomLeftView(this);
    m_contendView->setBackgroundColor(QColor(0x2D, 0x2D, 0x2D));
    QColor border(Qt::white);
    border.setAlphaF(0.2f);
    m_contendView->setBorderColor(border);
    m_contendView->setBorderWidth(1);
    m_contendView->setCornerRadius(4);
    const auto& fonts = SystemFontManager::systemFontManager();
    m_nameLbl = tipLabel(m_contendView, uikit::fontWithName(QStringLiteral("SFProText-Bold"), 13).value_or(fonts.title1()));
    const QFont regular = uikit::SFRegularFontWithSize(13).value_or(fonts.subTitle1());
    m_timeLbl = tipLabel(m_contendView, regular);
    m_contentLbl = tipLabel(m_contendView, regular);
    // Mouse events go to whatever lies under the tip, so showing it does not take the pointer from
    // the view below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TrackMarkTipView::setFrame(const QRectF& frame)
{
    BottomLeftView::setFrame(frame);
    m_contendView->setFrame(bounds());
    const int w = int(frame.width()) - 20;
    // Top-down inside the panel: name, time, then the note in what is left.
    m_nameLbl->setGeometry(10, 8, w, 18);
    m_timeLbl->setGeometry(10, 30, w, 18);
    // The 60 is the note's top at 52 plus a margin of 8 below: a frame height of 100 gives 40,
    // ending at 92. Under 60 the height stops at 0 instead of turning negative.
    m_contentLbl->setGeometry(10, 52, w, std::max(0, int(frame.height()) - 60));
}

void TrackMarkTipView::setTrackMark(const std::shared_ptr<TrackMark>& mark)
{
    m_trackMark = mark;
    m_nameLbl->setText(mark ? mark->markName : QString());
    m_timeLbl->setText(mark ? timeline::timeStringWithSeconds(mark->markTime) : QString());
    m_contentLbl->setText(mark ? mark->markContent : QString());
}
