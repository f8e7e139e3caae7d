/*
 * Turns a checked ImportPlan into a flat list of key steps, sends them in order, then writes
 * lighting and macros. Because the list is built beforehand, both key orders share one loop for
 * progress, cancel and failures. The outcome is carried through all phases: a failed write of a
 * single key is only listed in keyFailures, while a text in `error` makes the import unsuccessful.
 * Device failures are caught and recorded so the work can go on, except those of kind Cancelled,
 * which are thrown on to the caller.
 */
#include "features/config_transfer/config_import.h"

#include "features/config_transfer/config_file.h"
#include "protocol/error.h"

namespace vantrel::config {

namespace {

// These numbers index KeyWrite::codes and are also converted to enums::SystemType, so they must
// match that enum's values.
constexpr int kWin = 0;
constexpr int kMac = 1;

QString failureText(const std::exception_ptr& failure) {
    return QString::fromStdString(failureTextOf(failure));
}

// One command for the keyboard, or KeyDone, which sends nothing and marks where progress is
// counted and a cancel is looked at. `key` is an index into ImportPlan::keys, and `layer` is used
// by Code steps only.
struct KeyStep {
    enum class Kind { System, Travel, Code, Advanced, KeyDone };
    Kind kind;
    std::size_t key = 0;
    int system = 0;
    int layer = 0;
};

// An unknown code gets no step, so nothing is sent for that layer. The caller must add the
// matching System step first, because setKeyCode is not told which system it writes to.
void addCodes(std::vector<KeyStep>& steps, const ImportPlan& plan, std::size_t key, int system) {
    for (int layer = 0; layer < kKeyLayers; ++layer)
        if (plan.keys[key].codes[std::size_t(system)][std::size_t(layer)] != kUnknownKeyCode)
            steps.push_back({KeyStep::Kind::Code, key, system, layer});
}

void addTravel(std::vector<KeyStep>& steps, const ImportPlan& plan, std::size_t key) {
    if (plan.keys[key].performance)
        steps.push_back({KeyStep::Kind::Travel, key});
}

// KeyDone is added even when a key has nothing to write, so the progress total depends only on the
// key count and the order. Two keys give 6 System and 2 KeyDone steps with PerKey, but 3 System
// and 6 KeyDone steps with BySystem, where each key is passed three times.
std::vector<KeyStep> keySteps(const ImportPlan& plan, KeyOrder order) {
    using K = KeyStep::Kind;
    const int finalSystem = valueOf(plan.finalSystem);
    std::vector<KeyStep> steps;
    if (order == KeyOrder::PerKey) {
        for (std::size_t key = 0; key < plan.keys.size(); ++key) {
            addTravel(steps, plan, key);
            steps.push_back({K::System, key, kWin});
            addCodes(steps, plan, key, kWin);
            steps.push_back({K::System, key, kMac});
            addCodes(steps, plan, key, kMac);
            steps.push_back({K::System, key, finalSystem});
            steps.push_back({K::Advanced, key});
            steps.push_back({K::KeyDone, key});
        }
        return steps;
    }
    steps.push_back({K::System, 0, kWin});
    for (std::size_t key = 0; key < plan.keys.size(); ++key) {
        addTravel(steps, plan, key);
        addCodes(steps, plan, key, kWin);
        steps.push_back({K::KeyDone, key});
    }
    steps.push_back({K::System, 0, kMac});
    for (std::size_t key = 0; key < plan.keys.size(); ++key) {
        addCodes(steps, plan, key, kMac);
        steps.push_back({K::KeyDone, key});
    }
    // The last switch is to the final system, so a key phase that runs to its end needs no
    // separate switch back.
    steps.push_back({K::System, 0, finalSystem});
    for (std::size_t key = 0; key < plan.keys.size(); ++key) {
        steps.push_back({K::Advanced, key});
        steps.push_back({K::KeyDone, key});
    }
    return steps;
}

// Meant for a single run, since the outcome and the last system are not reset. It keeps references
// to the SDK, the plan and the control, which must outlive it.
class ImportRun {
public:
    ImportRun(DeviceSdk& sdk, const ImportPlan& plan, ImportControl& control)
        : m_sdk(sdk), m_plan(plan), m_control(control) {}

    QCoro::Task<ImportOutcome> run(KeyOrder order) {
        // False means cancelled only. A failed system switch also ends the key phase but gives
        // true with `error` set, so lighting and macros are still written and the import ends as
        // unsuccessful.
        const bool keysFinished = co_await writeKeys(keySteps(m_plan, order));
        if (!keysFinished) {
            // A cancel can stop the steps while the keyboard is on the other system, for example
            // during the WIN pass of a plan that ends on MAC.
            co_await returnToFinalSystem();
            m_outcome.cancelled = true;
            m_outcome.error = QStringLiteral("the import was cancelled");
            co_return m_outcome;
        }
        co_await writeLighting();
        co_await writeMacros();
        m_outcome.success = m_outcome.error.isEmpty();
        co_return m_outcome;
    }

private:
    void report(ImportProgress::Phase phase, int done, int total) {
        if (m_control.progress)
            m_control.progress({phase, done, total});
    }
    // The first text wins; later failures do not replace it.
    void fail(const QString& text) {
        if (m_outcome.error.isEmpty())
            m_outcome.error = text;
    }
    // Covers a cancellation thrown by an awaited call, which leaves the whole run as an exception.
    // The cancelRequested flag takes the other way out and yields a normal outcome.
    static void rethrowCancel(const std::exception_ptr& failure) {
        if (failure && errorKindOf(failure) == ErrorKind::Cancelled)
            std::rethrow_exception(failure);
    }
    QString keyName(const KeyWrite& key) const {
        return QStringLiteral("%1-%2").arg(key.row).arg(key.col);
    }

    // false when cancelled between keys.
    QCoro::Task<bool> writeKeys(std::vector<KeyStep> steps) {
        int total = 0;
        for (const KeyStep& step : steps)
            total += step.kind == KeyStep::Kind::KeyDone ? 1 : 0;
        int done = 0;
        report(ImportProgress::Phase::Keys, 0, total);
        for (const KeyStep& step : steps) {
            if (step.kind == KeyStep::Kind::KeyDone) {
                report(ImportProgress::Phase::Keys, ++done, total);
                // Scales passes to keys. With 80 keys BySystem has a total of 240, so 120 passes
                // give 120 * 80 / 240 = 40; with PerKey the total equals the key count and the
                // result is `done`. The max() avoids dividing by zero.
                m_outcome.keysDone = done * int(m_plan.keys.size()) / std::max(total, 1);
                // A cancel seen at the last marker is not acted on: all key steps are done and the
                // import goes on to lighting.
                if (m_control.cancelRequested && done < total)
                    co_return false;
                continue;
            }
            const bool goOn = co_await writeStep(step);
            if (!goOn)
                break;
        }
        co_return true;
    }

    // false when the key phase must end (a failed system switch).
    QCoro::Task<bool> writeStep(const KeyStep& step) {
        const KeyWrite& key = m_plan.keys[step.key];
        std::exception_ptr failure;
        try {
            switch (step.kind) {
            case KeyStep::Kind::System:
                co_await m_sdk.globalSettingController().setSystemType(
                    *fromValue<enums::SystemType>(step.system));
                // Set only after the switch succeeded, so it names the last system the keyboard is
                // known to have accepted.
                m_system = step.system;
                break;
            case KeyStep::Kind::Travel:
                co_await m_sdk.performanceController().setPerformance(key.row, key.col,
                                                                      *key.performance);
                break;
            case KeyStep::Kind::Code:
                co_await m_sdk.keyController().setKeyCode(
                    step.layer, key.row, key.col,
                    key.codes[std::size_t(step.system)][std::size_t(step.layer)]);
                break;
            case KeyStep::Kind::Advanced:
                co_await writeAdvanced(key.advanced);
                break;
            case KeyStep::Kind::KeyDone:
                break;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        rethrowCancel(failure);
        if (!failure)
            co_return true;
        const QString text = failureText(failure);
        // Going on after a failed switch would send the following codes to the system that is
        // still active, for instance MAC codes into the WIN tables.
        if (step.kind == KeyStep::Kind::System) {
            fail(QStringLiteral("the keyboard did not switch to %1: %2")
                     .arg(step.system == kMac ? "MAC" : "WIN", text));
            co_return false;
        }
        const QString prefix = step.kind == KeyStep::Kind::Advanced
                                   ? QString::fromUtf8(kAdvancedKeyFailed)
                                   : QString();
        // `error` stays untouched, so an import can succeed and still list failed keys.
        m_outcome.keyFailures << QStringLiteral("%1: %2%3").arg(keyName(key), prefix, text);
        co_return true;
    }

    // The mode number must fit the alternative held in `data`; otherwise std::get throws and
    // writeStep records it as a failure of this key. Row and column come from the record itself,
    // not from the KeyWrite around it.
    QCoro::Task<void> writeAdvanced(const HigherKeyRecord& record) {
        HigherKeyController& keys = m_sdk.higherKeyController();
        const int row = record.row;
        const int col = record.col;
        switch (record.mode()) {
        case 1:
            co_await keys.setHigherKeyDKS(row, col, std::get<HigherKeyDks>(record.data));
            break;
        case 2:
            co_await keys.setHigherKeyMPT(row, col, std::get<HigherKeyMpt>(record.data));
            break;
        case 3:
            co_await keys.setHigherKeyMT(row, col, std::get<HigherKeyMt>(record.data));
            break;
        case 4:
            co_await keys.setHigherKeyTGL(row, col, std::get<HigherKeyTgl>(record.data));
            break;
        case 5:
            co_await keys.setHigherKeyEND(row, col, std::get<HigherKeyEnd>(record.data));
            break;
        case 6: {
            const SocdWriteResults results =
                co_await keys.setHigherKeySOCD(row, col, std::get<HigherKeySocd>(record.data));
            // This call hands back results that can carry a refusal, so the first one that is not
            // ok is raised as an Error and recorded like the failures of the other modes.
            for (const HigherKeyWriteResult& result : results)
                if (!result.ok)
                    throw Error(ErrorKind::Refused, result.error);
            break;
        }
        case 7:
            co_await keys.setHigherKeyRS(row, col, std::get<HigherKeyRs>(record.data));
            break;
        // A mode outside 1 to 7 is written as NONE.
        default:
            co_await keys.setHigherKeyNONE(row, col);
            break;
        }
    }

    QCoro::Task<void> returnToFinalSystem() {
        const int finalSystem = valueOf(m_plan.finalSystem);
        // -1 means no switch has succeeded in this run, so there is nothing to undo.
        if (m_system < 0 || m_system == finalSystem)
            co_return;
        std::exception_ptr failure;
        try {
            co_await m_sdk.globalSettingController().setSystemType(m_plan.finalSystem);
        } catch (...) {
            failure = std::current_exception();
        }
        rethrowCancel(failure);
        if (failure)
            m_outcome.keyFailures << QStringLiteral("the keyboard stayed on %1: %2")
                                         .arg(m_system == kMac ? "MAC" : "WIN",
                                              failureText(failure));
    }

    // Sends the base settings first and queues the colour pages only if that succeeded. The plan
    // must have set `area.base.area`, which selects between the keyboard's own colour call and the
    // decorative one.
    QCoro::Task<void> writeArea(const AreaWrite& area) {
        LightingController& lighting = m_sdk.lightingController();
        co_await lighting.setLightingBase(area.base, area.lamp);
        LightingController::PageWrites pages =
            *area.base.area == enums::LightingArea::Keyboard
                ? lighting.setLightingCustom(*area.base.area, area.colours)
                : lighting.setDecorate1Custom(*area.base.area, area.colours);
        // Every page was queued; wait for all before raising the first failure.
        std::exception_ptr first;
        for (auto& page : pages) {
            try {
                co_await std::move(page);
            } catch (...) {
                if (!first)
                    first = std::current_exception();
            }
        }
        if (first)
            std::rethrow_exception(first);
    }

    QCoro::Task<void> writeLighting() {
        const int total = int(m_plan.lighting.size());
        report(ImportProgress::Phase::Lighting, 0, total);
        int done = 0;
        for (const AreaWrite& area : m_plan.lighting) {
            std::exception_ptr failure;
            try {
                co_await writeArea(area);
            } catch (...) {
                failure = std::current_exception();
            }
            rethrowCancel(failure);
            // A failed area does not stop the next ones and still counts as done in the progress.
            if (failure)
                fail(QStringLiteral("lighting %1: %2").arg(area.where, failureText(failure)));
            report(ImportProgress::Phase::Lighting, ++done, total);
        }
    }

    QCoro::Task<void> writeMacros() {
        // A missing macro list is not the same as an empty one. Without the list the import is
        // marked as failed, although keys and lighting are already written; an empty list reports
        // 0 of 0 and passes.
        if (!m_plan.macros) {
            fail(QStringLiteral("the file holds no macros (no \"macro\" member)"));
            co_return;
        }
        const int total = int(m_plan.macros->size());
        report(ImportProgress::Phase::Macros, 0, total);
        int done = 0;
        for (const MacroSlot& slot : *m_plan.macros) {
            std::exception_ptr failure;
            try {
                co_await m_sdk.macroController().writeMacro(slot.header, slot.actions);
            } catch (...) {
                failure = std::current_exception();
            }
            rethrowCancel(failure);
            // The remaining macros are still sent, and only the first failure of the run reaches
            // `error`.
            if (failure)
                fail(QStringLiteral("macro %1: %2")
                         .arg(slot.header.macroId)
                         .arg(failureText(failure)));
            report(ImportProgress::Phase::Macros, ++done, total);
        }
    }

    DeviceSdk& m_sdk;
    const ImportPlan& m_plan;
    ImportControl& m_control;
    ImportOutcome m_outcome;
    int m_system = -1; // the system the key phase last switched to
};

} // namespace

QCoro::Task<ImportOutcome> writeImport(DeviceSdk& sdk, const ImportPlan& plan,
                                       ImportControl& control, KeyOrder order) {
    // The run lives in this coroutine's frame until the import ends. The SDK, plan and control are
    // references, so the caller must keep them alive until the task finishes.
    ImportRun run(sdk, plan, control);
    co_return co_await run.run(order);
}

} // namespace vantrel::config
