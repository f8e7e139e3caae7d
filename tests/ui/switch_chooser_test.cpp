// The switch chooser of the performance page with a switch library from the local fake vendor
// service over real HTTP: the highlight follows the last selected key, choosing attaches the
// switch, and the trigger travels end at the largest switch of the selection.

#include "key_positions.h"
#include "run_until.h"

#include "device/inprocess/in_process_backend.h"
#include "features/webservice/web_service_client.h"
#include "sim/model.h"
#include "tools/sim/fake_vendor_service.h"
#include "ui/connect_page.h"
#include "ui/desktop_program.h"
#include "ui/device_page.h"
#include "ui/main_window.h"
#include "ui/performance/device_performance.h"
#include "ui/performance/device_performance_form.h"
#include "ui/performance/performance_trigger.h"
#include "ui/performance/travel_row.h"
#include "ui/window_context.h"
#include "webservice/network_wait.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QSlider>
#include <gtest/gtest.h>

namespace vantrel::ui {
namespace {

constexpr int kKeyW = 26;
constexpr int kKeyA = 4;
constexpr int kTtcId = 7;     // first in the keyboard's list: axis 0
constexpr int kGateronId = 3; // second: axis 1

class SwitchChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(service.listenLocally(), 0);
        service.script(
            "/api/v1/getAxisList", 200,
            R"({"code":200,"data":[)"
            R"({"axis_id":3,"axis_name":"Jade","axis_color":"#3ddc84","brand":"GATERON","drive_range":"3.5"},)"
            R"({"axis_id":7,"axis_name":"Ice","axis_color":"#7fd3ff","brand":"TTC","drive_range":"4.0"}]})");
        sim::Model model = sim::modelByName("vantrel75");
        model.keys.axisIds = {kTtcId, kGateronId};
        backend.startWatching();
        keyboard = backend.addKeyboard(model);
        program =
            std::make_unique<DesktopProgram>(backend, clock, preferences, QStringLiteral("en-US"));
        client = std::make_unique<webservice::WebServiceClient>(
            webservice::WebServiceSettings{service.address(), {}}, clock);
        session().useWebService(client.get());
        program->show();
        runUntil([] { return false; }, 0);
        program->window().connectPage()->connectButton()->click();
        ASSERT_TRUE(runUntil([this] {
            auto* device = program->window().devicePage();
            return device && device->isLoaded();
        }));
        ASSERT_TRUE(turnUntil([this] { return session().performance().hasSwitches(); }));
        page = program->window().devicePage()->findChild<DevicePerformance*>();
        ASSERT_NE(page, nullptr);
        page->setCurrentTab(QStringLiteral("axisSettingTab"));
    }
    void TearDown() override { program.reset(); }

    bool runUntil(const std::function<bool()>& done, qint64 limitMs = 30000) {
        return ui::runUntil(clock, done, limitMs);
    }
    // Real sockets while virtual time keeps pace with real time: the idle steps get their quiet
    // moments, and the client's 5000 ms time-out is as far away as on a real clock even when a
    // busy machine answers slowly.
    bool turnUntil(const std::function<bool()>& ready) {
        QDeadlineTimer deadline(test::kNetworkBoundMs);
        QElapsedTimer real;
        real.start();
        qint64 moved = 0;
        while (!ready() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            const qint64 now = real.elapsed();
            clock.advance(now - moved);
            moved = now;
        }
        return ready();
    }
    DeviceSession& session() { return program->window().context().session; }
    std::pair<int, int> positionOf(int code) { return positionOfCode(session().keyboard(), code); }
    void select(std::initializer_list<int> codes) { selectCodes(session().keyboard(), codes); }
    int heldAxis(int code) {
        const auto [row, col] = positionOf(code);
        const auto& state = keyboard->state();
        return state.profiles.profile(state.profileSlot)
            .travel[std::size_t(row)][std::size_t(col)]
            .axis;
    }

    sim::FakeVendorService service;
    VirtualClock clock;
    InProcessBackend backend{clock};
    MemoryPreferenceStore preferences;
    std::shared_ptr<sim::VirtualKeyboard> keyboard;
    std::unique_ptr<webservice::WebServiceClient> client;
    std::unique_ptr<DesktopProgram> program;
    DevicePerformance* page = nullptr;
};

TEST_F(SwitchChooserTest, ChoosingAttachesAndTheHighlightFollowsTheLastKey) {
    DevicePerformanceForm* form = page->switchChooser();
    ASSERT_EQ(form->brandButtons().size(), 3);
    EXPECT_EQ(form->chosenBrand(), "GATERON");
    ASSERT_EQ(form->switchButtons().size(), 1);
    EXPECT_TRUE(form->switchButtons()[0]->text().isEmpty()) << "the card's label says it";

    select({kKeyW});
    form->chooseBrand(QStringLiteral("TTC"));
    form->chooseSwitch(kTtcId);
    ASSERT_TRUE(runUntil([this] { return heldAxis(kKeyW) == 0; }));
    select({kKeyA});
    form->chooseBrand(QStringLiteral("GATERON"));
    form->chooseSwitch(kGateronId);
    ASSERT_TRUE(runUntil([this] { return heldAxis(kKeyA) == 1; }));

    // The last selected key decides the brand and the highlight.
    select({kKeyA, kKeyW});
    EXPECT_EQ(form->chosenBrand(), "TTC");
    EXPECT_EQ(form->highlighted(), kTtcId);
    select({kKeyW, kKeyA});
    EXPECT_EQ(form->chosenBrand(), "GATERON");
    EXPECT_EQ(form->highlighted(), kGateronId);

    // Both selected: every trigger travel ends at the larger switch.
    EXPECT_DOUBLE_EQ(page->triggerBounds().upper, 4.0);
    EXPECT_EQ(page->trigger()->actuationRow()->slider()->maximum(), 4000);
    select({kKeyA});
    EXPECT_DOUBLE_EQ(page->triggerBounds().upper, 3.5);

    // Nothing selected: the first switch of the brand.
    select({});
    EXPECT_EQ(form->highlighted(), kGateronId);
}

} // namespace
} // namespace vantrel::ui
