/*
 * Draws project tiles, either live or from images made earlier on worker threads. prepareAhead
 * copies the facts of the records and starts two workers, whose results wait in one process-wide
 * slot until adoptPreparedTiles moves them into a delegate. paint then copies a finished image if
 * preparedTile finds that it still matches the row, and otherwise draws the tile itself; both ways
 * go through drawTile and so look alike. The slot, m_look and m_texts have no lock and must stay
 * on one thread. Workers have their own look and caches and share only Prepared, whose images are
 * guarded by its lock.
 */
#include "projects/ProjectsItemView.h"

#include "projects/ProjectInfoCell.h"
#include "projects/ProjectsModel.h"

#include "platform/foundation/DispatchQueue.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

// A missing package outranks a missing thumbnail, and an empty result means that no placeholder is
// needed. Media type 1 is audio; any other value counts as video.
QString ProjectsItemView::placeholderImageName(int32_t mediaType, bool hasThumbnail, bool packageExists)
{
    const bool audio = mediaType == 1;
    if (!packageExists)
        return audio ? QStringLiteral("ic_project_miss_thumb_audio_Big") : QStringLiteral("ic_project_miss_thumb_video_Big");
    if (!hasThumbnail)
        return audio ? QStringLiteral("ic_project_thumb_audio_Big") : QStringLiteral("ic_project_thumb_video_Big");
    return {};
}

QString ProjectsItemView::badgeImageName(int32_t mediaType)
{
    return mediaType == 1 ? QStringLiteral("ic_media_audio") : QStringLiteral("ic_pm_video");
}

namespace {
// The placeholder: the black box with the media's sign, in the painter's font.
void drawEmptyBox(QPainter& painter, const QRect& box, bool audio)
{
    QPainterPath rounded;
    rounded.addRoundedRect(box, 6, 6);
    painter.fillPath(rounded, Qt::black);
    painter.setPen(QColor(255, 255, 255, 100));
    painter.drawText(box, Qt::AlignCenter, audio ? QStringLiteral("♪") : QStringLiteral("▶"));
}
} // namespace

// The rows drawn ahead, shared with the workers that draw them. Everything
// but the images is set before the workers start and only read afterwards.
struct ProjectsItemView::Prepared {
    // Workers read these copies and never follow the record pointer, which does not keep the
    // record alive. It serves only for comparing addresses in preparedTile.
    struct Facts {
        const ProjectInfo_ZipModel* record = nullptr;
        QString name;
        double duration = 0;
        qint64 modifyTime = 0;
        int32_t mediaType = 0;
    };
    QFont font;
    QColor ground;
    qreal devicePixelRatio = 1;
    QDate today; // the dates are labelled against it
    std::vector<Facts> facts;
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    // The standard library's lock and condition, not Qt's: a wait on Qt's
    // condition gives the lock up and takes it back inside Qt's library,
    // where the thread checker does not see it, and it then reads the
    // workers' next turn under the lock as a second lock of a lock held.
    mutable std::mutex lock;
    std::vector<QImage> tiles; // by row, null until drawn; under the lock
    int working = 0;           // workers not yet done; under the lock
    std::condition_variable done;

    // Stops the workers and returns once none is drawing any more.
    void stopAndWait()
    {
        // Set before waiting, so a worker ends after the tile it is drawing instead of finishing
        // the list. The count includes workers that are queued but not yet running. A worker must
        // not call this itself, since its own count would never drop.
        stop = true;
        std::unique_lock hold(lock);
        done.wait(hold, [this] { return working == 0; });
    }
};

ProjectsItemView::~ProjectsItemView()
{
    if (m_prepared)
        m_prepared->stopAndWait();
}

ProjectsItemView::Look ProjectsItemView::makeLook(const QFont& font, const QColor& ground, qreal devicePixelRatio)
{
    Look look;
    // The font as given, kept for the comparison in look(). The base font has a changed style
    // strategy, so comparing with that one could fail on every paint and rebuild everything.
    look.key = font;
    // Grey edges, not the screen's colour fringes: a tile drawn into an image
    // on a worker gets grey ones, and a tile looks the same however it was drawn.
    look.base = font;
    look.base.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoSubpixelAntialias));
    look.small = look.base;
    look.small.setPointSizeF(8);
    look.small.setWeight(QFont::DemiBold);
    look.name = look.base;
    look.name.setWeight(QFont::Medium);
    look.devicePixelRatio = devicePixelRatio;
    look.ground = ground;
    const QRect box(0, 0, kWidth, kThumbHeight);
    for (int audio = 0; audio < 2; ++audio) {
        // Made on the view's own opaque ground, the box is copied, not blended, onto it.
        const bool opaque = ground.alpha() == 255;
        // The image has device pixels, at ratio 2 twice as many each way, while
        // setDevicePixelRatio lets the painter go on working in the box's logical units.
        QImage image(box.size() * devicePixelRatio, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(devicePixelRatio);
        image.fill(opaque ? ground : QColor(Qt::transparent));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(look.base);
        drawEmptyBox(painter, box, audio);
        look.emptyBox[audio] = image;
    }
    return look;
}

const ProjectsItemView::Look& ProjectsItemView::look(const QStyleOptionViewItem& option, qreal devicePixelRatio) const
{
    const QColor ground = option.palette.color(QPalette::Base);
    // The null test catches the first call, when no box has been drawn yet even if the other
    // fields happen to match.
    if (m_look.key == option.font && m_look.devicePixelRatio == devicePixelRatio && m_look.ground == ground
        && !m_look.emptyBox[0].isNull())
        return m_look;
    // The cached texts were laid out in the old font, and their keys do not name the font, so they
    // must go together with the old look.
    m_texts = {};
    m_look = makeLook(option.font, ground, devicePixelRatio);
    return m_look;
}

// The key is the text alone, so a cache may serve one font only; drawTile keeps separate ones for
// the small, name and base fonts. The returned reference holds until the next call on the same
// cache, which can clear or rearrange it.
const QStaticText& ProjectsItemView::laidOut(QHash<QString, QStaticText>& cache, const QString& text, const QFont& font)
{
    auto found = cache.find(text);
    if (found == cache.end()) {
        // A long list shows few texts twice: a bound keeps the cache small.
        if (cache.size() > 2000)
            cache.clear();
        QStaticText laid(text);
        // Without this, a project name that looks like markup would be shown as rich text.
        laid.setTextFormat(Qt::PlainText);
        laid.setPerformanceHint(QStaticText::AggressiveCaching);
        // Lays the text out in this font now, so that size() is right before anything is drawn.
        laid.prepare(QTransform(), font);
        found = cache.insert(text, laid);
    }
    return *found;
}

const QDateTime& ProjectsItemView::now() const
{
    // Tiles painted within a second share one clock reading: 600 ms after it the stored time is
    // returned, at 1001 ms a new one is taken.
    if (!m_nowAge.isValid() || m_nowAge.elapsed() > 1000) {
        m_now = QDateTime::currentDateTime();
        m_nowAge.start();
    }
    return m_now;
}

// Uses nothing but its arguments, which lets workers run it at the same time as paint, provided
// each passes its own painter, look and caches.
void ProjectsItemView::drawTile(QPainter& painter, const QRect& rect, const Tile& tile, const Look& look,
                                TextCaches& texts)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect box(rect.x(), rect.y(), rect.width(), kThumbHeight);
    if (!tile.thumbnail.isNull()) {
        QPainterPath rounded;
        rounded.addRoundedRect(box, 6, 6);
        painter.fillPath(rounded, Qt::black);
        const QImage fitted = tile.thumbnail.scaled(box.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The clip cuts the picture to the rounded corners. It must be off again before the frame
        // and the texts, since the name and date lie outside the box.
        painter.setClipPath(rounded);
        painter.drawImage(box.center() - QPoint(fitted.width() / 2, fitted.height() / 2), fitted);
        painter.setClipping(false);
    } else if (box.size() == QSize(kWidth, kThumbHeight)) {
        painter.drawImage(box.topLeft(), look.emptyBox[tile.audio ? 1 : 0]);
    } else {
        painter.setFont(look.base);
        drawEmptyBox(painter, box, tile.audio);
    }
    if (tile.selected) {
        painter.setPen(QPen(tile.highlight, 2));
        // A pen 2 wide reaches 1 to each side of its path, so moving the path in by 1 keeps the
        // frame inside the box.
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 6, 6);
    }
    // Each text as drawText would place it in its rectangle: right and bottom
    // for the duration, left and centred in height for the name and the date.
    painter.setFont(look.small);
    painter.setPen(QColor(255, 255, 255, 222));
    const QRect durationRect = box.adjusted(6, 0, -6, -4);
    const QStaticText& duration = laidOut(texts.small, tile.duration, look.small);
    painter.drawStaticText(QPointF(durationRect.x() + durationRect.width() - duration.size().width(),
                                   durationRect.y() + durationRect.height() - duration.size().height()),
                           duration);
    painter.setFont(look.name);
    painter.setPen(Qt::white);
    // QRect::bottom() is the last row inside the box, so the name starts at kThumbHeight + 3 and,
    // being 18 high, lets the date start at kThumbHeight + 21.
    const QRect nameRect(rect.x(), box.bottom() + 4, rect.width(), 18);
    // A null name, unlike an empty one, means that the name is being edited and must not show
    // around the editor.
    if (!tile.name.isNull()) {
        const QStaticText* name = &laidOut(texts.name, tile.name, look.name);
        if (name->size().width() > nameRect.width()) {
            // The width is part of the key because the same name is cut differently at another
            // width. The line break separates the two: width 12 with "3a" and width 123 with "a"
            // would otherwise both give "123a".
            const QString key = QString::number(nameRect.width()) + QLatin1Char('\n') + tile.name;
            auto elided = texts.elidedNames.constFind(key);
            if (elided == texts.elidedNames.constEnd()) {
                if (texts.elidedNames.size() > 2000)
                    texts.elidedNames.clear();
                elided = texts.elidedNames.insert(
                    key, painter.fontMetrics().elidedText(tile.name, Qt::ElideRight, nameRect.width()));
            }
            // This call can clear or rearrange texts.name, which ends the life of the earlier
            // pointer, so it is replaced in the same statement. The shortened text lives in
            // another cache and is not affected.
            name = &laidOut(texts.name, *elided, look.name);
        }
        painter.drawStaticText(QPointF(nameRect.x(), nameRect.y() + (nameRect.height() - name->size().height()) / 2),
                               *name);
    }
    painter.setFont(look.base);
    painter.setPen(QColor(255, 255, 255, 153));
    const QRect dateRect(rect.x(), nameRect.bottom() + 1, rect.width(), 16);
    const QStaticText& date = laidOut(texts.base, tile.date, look.base);
    painter.drawStaticText(QPointF(dateRect.x(), dateRect.y() + (dateRect.height() - date.size().height()) / 2), date);
    painter.restore();
}

// Holds at most one prepared list, from prepareAhead until a delegate adopts it or another call
// replaces it.
std::shared_ptr<ProjectsItemView::Prepared>& ProjectsItemView::preparedAhead()
{
    static std::shared_ptr<Prepared> prepared;
    return prepared;
}

void ProjectsItemView::prepareAhead(const std::vector<ProjectInfoRecord>& records, const QFont& font,
                                    const QColor& ground, qreal devicePixelRatio)
{
    if (preparedAhead())
        preparedAhead()->stopAndWait();
    preparedAhead().reset();
    // Only an opaque ground gives an image that can stand for the view's pixels.
    if (records.empty() || ground.alpha() != 255)
        return;
    auto prepared = std::make_shared<Prepared>();
    prepared->font = font;
    prepared->ground = ground;
    prepared->devicePixelRatio = devicePixelRatio;
    prepared->today = QDate::currentDate();
    for (const ProjectInfoRecord& record : records) {
        // Stops instead of skipping, because the position in facts has to equal the row in the
        // list. Records a, null, b prepare row 0 only; skipping would put b's tile at row 1.
        if (!record)
            break;
        prepared->facts.push_back(
            {record.get(), record->projectName, record->duration, record->modifyTime, record->mediaType});
    }
    // Sized before the workers start and not resized afterwards, so a worker only ever fills its
    // own slot.
    prepared->tiles.resize(prepared->facts.size());
    preparedAhead() = prepared;
    // Two workers, each with its own look and caches, take the rows in turn.
    prepared->working = 2;
    for (int worker = 0; worker < 2; ++worker) {
        foundation::DispatchQueue::global()->async([prepared] {
            // Lowers the count on every way out, the early return included; otherwise stopAndWait
            // would wait forever.
            const auto finished = qScopeGuard([&prepared] {
                std::lock_guard hold(prepared->lock);
                --prepared->working;
                prepared->done.notify_all();
            });
            if (prepared->stop)
                return;
            const Look look = makeLook(prepared->font, prepared->ground, prepared->devicePixelRatio);
            const QDateTime today(prepared->today, QTime(12, 0), Qt::UTC);
            TextCaches texts;
            const QSize size = QSize(kWidth, kHeight) * prepared->devicePixelRatio;
            // Each increment hands out a different number, so no row is drawn twice. With 3 rows
            // the workers share 0, 1 and 2, and the numbers 3 and 4 end their loops.
            for (size_t row = prepared->next++; row < prepared->facts.size() && !prepared->stop; row = prepared->next++) {
                const Prepared::Facts& facts = prepared->facts[row];
                Tile tile;
                tile.name = facts.name.isNull() ? QString::fromLatin1("") : facts.name;
                tile.duration = ProjectInfoCell::durationText(facts.duration);
                tile.date = ProjectInfoCell::dateText(facts.modifyTime, today);
                tile.audio = facts.mediaType == 1;
                QImage image(size, QImage::Format_RGB32);
                image.setDevicePixelRatio(prepared->devicePixelRatio);
                image.fill(prepared->ground);
                {
                    // The inner block ends the painter before the image is stored, because copying
                    // a QImage that is still being painted on makes a full copy.
                    QPainter painter(&image);
                    drawTile(painter, QRect(0, 0, kWidth, kHeight), tile, look, texts);
                }
                // Held only for storing, so the two workers draw side by side and paint can fetch
                // finished tiles meanwhile.
                std::lock_guard hold(prepared->lock);
                prepared->tiles[row] = image;
            }
        });
    }
}

void ProjectsItemView::adoptPreparedTiles()
{
    dropPreparedTiles();
    // Only ownership changes hands here; workers may still be drawing, and their tiles become
    // usable one by one. With nothing prepared, m_prepared is null and tiles are drawn live.
    m_prepared = std::move(preparedAhead());
    preparedAhead().reset();
}

void ProjectsItemView::dropPreparedTiles()
{
    m_covered.clear();
    if (!m_prepared)
        return;
    m_prepared->stopAndWait();
    // Freed on a worker: the first frame's turn has better things to do.
    foundation::DispatchQueue::global()->async([prepared = std::move(m_prepared)]() mutable { prepared.reset(); });
    m_prepared.reset();
}

int ProjectsItemView::preparedTileCount() const
{
    if (!m_prepared)
        return 0;
    std::lock_guard hold(m_prepared->lock);
    return int(std::count_if(m_prepared->tiles.begin(), m_prepared->tiles.end(),
                             [](const QImage& tile) { return !tile.isNull(); }));
}

// Returns a null image unless the stored tile equals what a live drawing would show. Prepared
// tiles have no selection frame and always carry the name, so selected and edited rows are
// refused. They also have no thumbnail, which is not tested here: callers must do that first.
QImage ProjectsItemView::preparedTile(int row, const ProjectInfo_ZipModel& record, const QStyleOptionViewItem& option,
                                      qreal devicePixelRatio) const
{
    const Prepared* prepared = m_prepared.get();
    if (!prepared || row < 0 || size_t(row) >= prepared->facts.size() || option.rect.size() != QSize(kWidth, kHeight)
        || (option.state & QStyle::State_Selected) || (m_editing.isValid() && m_editing.row() == row))
        return {};
    const Prepared::Facts& facts = prepared->facts[size_t(row)];
    // The address alone is not enough, since a record can change in place or another can later
    // occupy the same memory. The day is compared because the date texts were made for it.
    if (facts.record != &record || facts.name != record.projectName || facts.duration != record.duration
        || facts.modifyTime != record.modifyTime || facts.mediaType != record.mediaType
        || prepared->font != option.font || prepared->ground != option.palette.color(QPalette::Base)
        || prepared->devicePixelRatio != devicePixelRatio || prepared->today != now().date())
        return {};
    // The facts are fixed once the workers run and need no lock, but the images do. A row not
    // drawn yet gives a null image, and the returned copy stays valid after the lock is released.
    std::lock_guard hold(prepared->lock);
    return prepared->tiles[size_t(row)];
}

// Finds the rows in the area that prepared images will fill completely, in viewport coordinates,
// and remembers them in m_covered for paint. Each call starts that list afresh.
QRegion ProjectsItemView::coveredAhead(const QAbstractItemView& view, const QRegion& area) const
{
    m_covered.clear();
    if (!m_prepared || !view.model())
        return {};
    QRegion covered;
    QStyleOptionViewItem option;
    // The option is built by hand and must carry the same font and palette as the one paint
    // receives, or the two would judge a row differently.
    option.font = view.font();
    option.palette = view.palette();
    const qreal devicePixelRatio = view.viewport()->devicePixelRatioF();
    for (int row = 0; row < int(m_prepared->facts.size()); ++row) {
        const QModelIndex index = view.model()->index(row, 0, view.rootIndex());
        if (!index.isValid())
            break;
        option.rect = view.visualRect(index);
        if (!area.intersects(option.rect))
            continue;
        option.state = view.selectionModel() && view.selectionModel()->isSelected(index) ? QStyle::State_Selected
                                                                                          : QStyle::State_None;
        const auto record = index.data(ProjectsModel::RecordRole).value<ProjectInfoRecord>();
        if (!record || !index.data(ProjectsModel::ThumbnailRole).value<QImage>().isNull()
            || preparedTile(row, *record, option, devicePixelRatio).isNull())
            continue;
        covered += option.rect;
        m_covered.push_back(row);
    }
    return covered;
}

void ProjectsItemView::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto record = index.data(ProjectsModel::RecordRole).value<ProjectInfoRecord>();
    if (!record)
        return;
    const qreal devicePixelRatio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QImage thumbnail = index.data(ProjectsModel::ThumbnailRole).value<QImage>();
    // A real thumbnail always leads to live drawing, as prepared tiles show only the placeholder
    // box.
    if (thumbnail.isNull()) {
        const QImage prepared = preparedTile(index.row(), *record, option, devicePixelRatio);
        if (!prepared.isNull()) {
            painter->drawImage(option.rect.topLeft(), prepared);
            return;
        }
    }
    // This row was reported as covered but can no longer use its image, for example because it was
    // selected since. Its ground may not have been painted, and drawTile does not fill the whole
    // rectangle, so the ground is laid here.
    if (std::find(m_covered.begin(), m_covered.end(), index.row()) != m_covered.end())
        painter->fillRect(option.rect, option.palette.brush(QPalette::Base));
    Tile tile;
    if (!m_editing.isValid() || m_editing != index)
        tile.name = record->projectName.isNull() ? QString::fromLatin1("") : record->projectName;
    tile.duration = ProjectInfoCell::durationText(record->duration);
    tile.date = ProjectInfoCell::dateText(record->modifyTime, now());
    tile.thumbnail = thumbnail;
    tile.audio = record->mediaType == 1;
    tile.selected = option.state & QStyle::State_Selected;
    tile.highlight = option.palette.color(QPalette::Highlight);
    // look() can empty m_texts, but the cache is passed by reference, so the order in which the
    // arguments are evaluated does not matter.
    drawTile(*painter, option.rect, tile, look(option, devicePixelRatio), m_texts);
}

QWidget* ProjectsItemView::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor) {
        editor->setAutoFillBackground(true);
        editor->setStyleSheet(QStringLiteral("background: #262626; color: white; border: 1px solid #C04CF8;"
                                             " border-radius: 3px; padding: 0 2px;"));
        // A persistent index follows its row when others are inserted or removed, so the name
        // stays hidden on the right tile.
        m_editing = index;
    }
    return editor;
}

void ProjectsItemView::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    // Cleared only for its own index, so closing one editor does not bring back the name under
    // another that is open.
    if (m_editing == index)
        m_editing = QPersistentModelIndex();
    QStyledItemDelegate::destroyEditor(editor, index);
}

QSize ProjectsItemView::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // Prepared images have exactly this size, and preparedTile refuses a rectangle of any other.
    return {kWidth, kHeight};
}

void ProjectsItemView::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex&) const
{
    // Puts the editor over the name line of drawTile; the two positions have to change together.
    editor->setGeometry(option.rect.x(), option.rect.y() + kThumbHeight + 4, option.rect.width(), 20);
}
