#pragma once

// A small drawing of a key switch seen from the front: the housing, and the stem in the
// switch's colour.

#include <QColor>
#include <QWidget>

namespace vantrel::ui {

class SwitchPicture : public QWidget {
    Q_OBJECT
public:
    explicit SwitchPicture(const QColor& stem, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {56, 56}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_stem;
};

} // namespace vantrel::ui
