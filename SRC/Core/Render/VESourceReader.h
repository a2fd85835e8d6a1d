#pragma once
// The frame reader of one clip, chosen by the clip's kind.

#include <QSizeF>

#include <memory>

class VESource;

class VESourceReader {
public:
    virtual ~VESourceReader() = default;

    // A new reader for the clip set to that render size (a zero size keeps
    // the media's own); none for a kind without a reader here.
    static std::shared_ptr<VESourceReader> sourceReaderForSource(const std::shared_ptr<VESource>& source,
                                                                 const QSizeF& renderSize);

    QSizeF renderSize() const { return m_renderSize; }
    // Releases the decoder and buffers; the reader is not used again.
    virtual void clear() {}

protected:
    VESourceReader(std::shared_ptr<VESource> source, const QSizeF& renderSize)
        : m_source(std::move(source)), m_renderSize(renderSize)
    {
    }

    std::shared_ptr<VESource> m_source;
    QSizeF m_renderSize;
};
