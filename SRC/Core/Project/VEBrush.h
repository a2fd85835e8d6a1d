#pragma once
// Settings of the project's five drawing tools, and of the tool used on an
// image clip. Settings records only: nothing in the engine draws with them.

#include "platform/foundation/PlistDictWriter.h"
#include "platform/foundation/PlistView.h"
#include <QColor>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <optional>

class VEBrushItem {
public:
    // Type 0, colour "ffffff", size 10, opacity 1.
    VEBrushItem() = default;
    // Starts from zero values (no colour text, size 0, opacity 0).
    static std::shared_ptr<VEBrushItem> initWithParameterDictionary(const std::optional<foundation::PlistDictView>& dictionary);
    // Every value as a text: "%ld", "%.1f", "%.1f" and the colour as stored.
    QVariantMap dictionaryOfParameter() const;
    std::shared_ptr<VEBrushItem> copy() const;

    int64_t brushType = 0;
    QString brushImageName; // neither saved nor copied
    QString colorHexString = QStringLiteral("ffffff");
    double size = 10;
    double opacity = 1;
};

class VEBrush {
public:
    VEBrush() = default;
    static std::shared_ptr<VEBrush> initWithParameterDictionary(const std::optional<foundation::PlistDictView>& dictionary);
    QVariantMap dictionaryOfParameter() const;
    std::shared_ptr<VEBrush> copy() const;

    // Each holds the item defaults until read from a file.
    std::shared_ptr<VEBrushItem> eraser() const { return m_eraser; }
    std::shared_ptr<VEBrushItem> pencil() const { return m_pencil; }
    std::shared_ptr<VEBrushItem> marker() const { return m_marker; }
    std::shared_ptr<VEBrushItem> brush() const { return m_brush; }
    std::shared_ptr<VEBrushItem> pen() const { return m_pen; }

private:
    // Made with the brush, never on first reading: the save thread and the main
    // thread read one brush at once, both under the project's shared lock.
    std::shared_ptr<VEBrushItem> m_eraser = std::make_shared<VEBrushItem>();
    std::shared_ptr<VEBrushItem> m_pencil = std::make_shared<VEBrushItem>();
    std::shared_ptr<VEBrushItem> m_marker = std::make_shared<VEBrushItem>();
    std::shared_ptr<VEBrushItem> m_brush = std::make_shared<VEBrushItem>();
    std::shared_ptr<VEBrushItem> m_pen = std::make_shared<VEBrushItem>();
};

class VESketchParameter {
public:
    // Size 32, type 0, black, opacity 1.
    VESketchParameter() = default;
    static std::shared_ptr<VESketchParameter> initWithParameterDictionary(const std::optional<foundation::PlistDictView>& dictionary);
    QVariantMap dictionaryOfParameter() const;
    // The same, put as it is made (written straight into a file).
    void putParameters(foundation::PlistDictWriter& d) const;
    std::shared_ptr<VESketchParameter> copy() const;

    double brushSize = 32;
    int64_t brushType = 0;
    QColor brushColor = Qt::black; // invalid = none
    double brushOpacity = 1;
};
