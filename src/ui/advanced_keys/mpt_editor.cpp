/*
 * Edits three key codes and their depths, with a slider and a number field bound to each depth.
 * Each edit is written to the model first, then refresh() copies the model back into the widgets,
 * and modelChanged is emitted last. The slider counts whole tenths of a millimetre while the field
 * goes down to thousandths, so the model holds the finer value.
 */
#include "ui/advanced_keys/mpt_editor.h"

#include "ui/advanced_keys/key_slot.h"
#include "ui/toast.h"
#include "ui/window_context.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace vantrel::ui {

namespace {
constexpr double kTenth = 0.1;
// Rounds because 0.3 / 0.1 comes out just below 3 in floating point, and a plain cast would give
// 2.
int tenths(double mm) {
    return int(std::lround(mm / kTenth));
}
} // namespace

MptEditor::MptEditor(EditorContext& context, QWidget* parent) : AdvancedEditor(context, parent) {
    setObjectName(QStringLiteral("mptEditor"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        auto* column = new QVBoxLayout;
        column->setSpacing(8);
        m_slots[i] = makeSlot();
        m_sliders[i] = new QSlider(Qt::Horizontal, this);
        // The ranges are set before the signals are connected, so a value clamped here is not
        // written to the model.
        m_sliders[i]->setRange(tenths(advanced::kMinTravelMm), tenths(advanced::kMaxTravelMm));
        m_sliders[i]->setMinimumWidth(90);
        m_fields[i] = new QDoubleSpinBox(this);
        m_fields[i]->setRange(advanced::kMinTravelMm, advanced::kMaxTravelMm);
        m_fields[i]->setDecimals(3);
        m_fields[i]->setSingleStep(kTenth);
        m_fields[i]->setSuffix(QStringLiteral(" mm"));
        column->addWidget(m_slots[i], 0, Qt::AlignHCenter);
        column->addWidget(m_sliders[i]);
        column->addWidget(m_fields[i]);
        column->addStretch(1);
        layout->addLayout(column, 1);
        connect(m_slots[i], &KeySlot::codeChosen, this, [this, i](int code) {
            m_models.mpt.dks[i] = code;
            refresh();
            emit modelChanged();
        });
        connect(m_sliders[i], &QSlider::valueChanged, this,
                [this, i](int value) { setDepth(i, value * kTenth); });
        connect(m_fields[i], &QDoubleSpinBox::valueChanged, this,
                [this, i](double mm) { setDepth(i, mm); });
    }
    refresh();
}

void MptEditor::setDepth(std::size_t i, double mm) {
    // Removes floating-point residue: slider step 3 arrives as 0.30000000000000004 and is stored
    // as 0.3.
    m_models.mpt.dbs[i] = std::round(mm * 1000) / 1000;
    refresh();
    warnUnlessRising();
    emit modelChanged();
}

void MptEditor::warnUnlessRising() {
    // The depths are tested first, so rising depths do not use up the limited warning.
    if (advanced::depthsRise(m_models.mpt.dbs) || !m_warning.allow(m_context.ui.clock.nowMs()))
        return;
    if (m_context.ui.toasts)
        m_context.ui.toasts->show(ToastKind::Warning, msg("messages.mptDepthMustIncrease"));
}

void MptEditor::refresh() {
    const advanced::MptInfo& info = m_models.mpt;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        m_slots[i]->setCode(info.dks[i]);
        // Without the blockers a field value of 1.234 would set the slider to 12, whose signal
        // would write 1.2 back over it.
        const QSignalBlocker blockSlider(m_sliders[i]);
        const QSignalBlocker blockField(m_fields[i]);
        m_sliders[i]->setValue(tenths(info.dbs[i]));
        m_sliders[i]->setToolTip(QString::number(info.dbs[i], 'f', 2) + msg("messages.mptUnitMm"));
        m_fields[i]->setValue(info.dbs[i]);
    }
}

} // namespace vantrel::ui
