#pragma once

// The lighting page: on top the picture of the area being edited (the key field, or a
// decorative area's grid), painted with the mouse; below it the settings form. While the page
// is shown it reads back what the keyboard shows (ReadBackLoop) and lets the colours reach the
// picture at most every 100 ms. An area button moves the editor to that area; a base report of
// another area does the same from keyboards with protocol 1.0.9.0 on.

#include "device/event_channel.h"
#include "device/flow_owner.h"
#include "features/lighting/paint_stroke.h"
#include "features/lighting/read_back_loop.h"
#include "ui/lighting/paint_pacer.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;

namespace vantrel::ui {

struct UiContext;
class DeviceConfigLightingForm;
class DeviceKeyboardDecorativeLighting;
class DeviceKeyboardLighting;

class DeviceConfigLighting : public QWidget {
    Q_OBJECT
public:
    explicit DeviceConfigLighting(UiContext& context, QWidget* parent = nullptr);
    ~DeviceConfigLighting() override;

    DeviceKeyboardLighting* keyboard() const { return m_keyboard; }
    DeviceKeyboardDecorativeLighting* decorative() const { return m_decorative; }
    DeviceConfigLightingForm* form() const { return m_form; }
    const ReadBackLoop& readBackLoop() const { return m_loop; }
    // Runs an area change as the area buttons do (0 the main area, n the n-th decorative one).
    QCoro::Task<void> changeArea(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QCoro::Task<void> open();
    QCoro::Task<void> readBack();
    QCoro::Task<void> readWorkingCopy();
    void paint(PaintAction action);
    void fire(QCoro::Task<void> write);
    QCoro::Task<void> awaitQuietly(QCoro::Task<void> write);
    // The colours the stores hold now, on the picture of the area being edited.
    void showColours();
    void onBaseReport(const LightingBase& record);
    void onDeviceChanged();
    void restartLoopSoon(qint64 ms);
    void showArea();
    void showKeyField();
    void retranslate();

    UiContext& m_context;
    QWidget* m_decorativePage;
    DeviceKeyboardLighting* m_keyboard;
    DeviceKeyboardDecorativeLighting* m_decorative;
    QLabel* m_tip;
    QLabel* m_loadingText;
    DeviceConfigLightingForm* m_form;
    std::optional<SubscriptionId> m_baseReports;
    std::optional<TimerId> m_restart;
    std::optional<bool> m_deviceOver;
    // The area the picture shows.
    int m_shownArea = 0;
    bool m_changingArea = false;
    // Last members: the loop, the pacer and the flows end before the widgets go.
    FlowOwner m_flows;
    PaintPacer m_pacer;
    ReadBackLoop m_loop;
};

} // namespace vantrel::ui
