#pragma once
// The transparent guide layer over the picture: red centre lines while a
// moved clip is snapped to the centre (bit 2 the horizontal line, bit 4 the
// vertical one). It takes no mouse input.

#include <QWidget>

#include <cstdint>

class VEPreviewAdsorptionView : public QWidget {
public:
    explicit VEPreviewAdsorptionView(QWidget* parent = nullptr);

    int64_t adsorptionOptions() const { return m_adsorptionOptions; }
    // Stores the options and redraws the whole view.
    void setAdsorptionOptions(int64_t options);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int64_t m_adsorptionOptions = 0;
};
