/*
 * Holds the travel records read from the keyboard, the live calibration values and the switch
 * library, and tells the views through signals when they change. Single reads and changes take the
 * keyboard's answer into memory, while the group writes change memory first, announce it, and then
 * send whole records. During calibration a sample updates the live values and the status in known
 * records. The calibrating flag decides whether live values count; ending, forgetting or resetting
 * clears it. The web service waits run under a flow owner and can be cancelled separately.
 */
#include "features/performance/performance_store.h"

#include "device/await_in_order.h"
#include "device/flow_owner.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace vantrel {

namespace {

// The key columns of a sensor row: the row carries 30 values, columns 0-20 are keys.
std::vector<int> keyColumns(const AxisDataRecord& record) {
    std::vector<int> values;
    // A row with fewer values gives a shorter list without padding, so callers must not assume the
    // full width.
    for (std::size_t c = 0; c < record.values.size() && c < std::size_t(kKeyGridColumns); ++c)
        values.push_back(record.values[c]);
    return values;
}

} // namespace

PerformanceStore::PerformanceStore(DeviceSdk& sdk, QObject* parent) : QObject(parent), m_sdk(sdk) {}

PerformanceStore::~PerformanceStore() {
    m_flows.cancel();
}

// Looks only at memory and returns a copy; a key that was never read gives nothing instead of a
// default record.
std::optional<TravelRecord> PerformanceStore::travel(int row, int col) const {
    const auto found = m_travels.find({row, col});
    if (found == m_travels.end())
        return std::nullopt;
    return found->second;
}

QCoro::Task<TravelRecord> PerformanceStore::readTravel(int row, int col) {
    const TravelRecord record = co_await m_sdk.performanceController().getPerformance(row, col);
    keep(row, col, record);
    emit changed();
    co_return record;
}

QCoro::Task<TravelRecord> PerformanceStore::changeTravel(int row, int col, TravelChange change) {
    PerformanceController& travels = m_sdk.performanceController();
    // The key is read afresh even when memory knows it, so the change is applied to what the
    // keyboard holds now. Memory then takes the record the write returned, not the one sent.
    TravelRecord record = co_await travels.getPerformance(row, col);
    keep(row, col, record);
    change.applyTo(record);
    const TravelRecord stored = co_await travels.setPerformance(row, col, record);
    keep(row, col, stored);
    emit changed();
    co_return stored;
}

QCoro::Task<std::vector<TravelRecord>>
PerformanceStore::getPerformance(std::vector<KeyRecord> keys) {
    std::vector<TravelRecord> records;
    // Positions with key value 0 are skipped, so the result can be shorter than `keys` and its
    // indexes need not match: of three keys with 0 in the middle, the third one's record is at
    // index 1.
    for (const KeyRecord& key : keys)
        if (key.keyValue != 0) {
            records.push_back(
                co_await m_sdk.performanceController().getPerformance(key.row, key.col));
            keep(key.row, key.col, records.back());
        }
    emit changed();
    co_return records;
}

QCoro::Task<SensorSample> PerformanceStore::readSensorSample() {
    PerformanceController& sensors = m_sdk.performanceController();
    SensorSample sample;
    // Each read is awaited before the next is issued, and the values go to the caller alone; the
    // live map is not touched.
    for (int row = 0; row < kKeyGridRows; ++row) {
        sample.adc.push_back(keyColumns(co_await sensors.getADC(row)));
        sample.travel.push_back(keyColumns(co_await sensors.getRoute(row)));
        sample.status.push_back(keyColumns(co_await sensors.getCalibrationStatus(row)));
    }
    co_return sample;
}

// The client is used through this pointer whenever a library is fetched, so it must stay valid
// until then or be replaced. `keyboard` is called at fetch time and thus gives the ids current at
// that moment.
void PerformanceStore::useWebService(webservice::WebServiceClient* client,
                                     std::function<webservice::KeyboardIds()> keyboard) {
    m_service = client;
    m_keyboardIds = std::move(keyboard);
}

QCoro::Task<std::vector<int>> PerformanceStore::getAxisVersion() {
    const AxisLibrary library = co_await m_sdk.globalSettingController().getAxisList();
    std::vector<int> ids(library.list.begin(), library.list.end());
    // An empty id list from the keyboard selects V2. attachSwitch later reads this version to
    // decide which fields of a record to write.
    m_switches.setVersion(ids.empty() ? SwitchLibraryVersion::V2 : SwitchLibraryVersion::V1);
    co_return ids;
}

QCoro::Task<void> PerformanceStore::getAxisList() {
    const std::vector<int> ids = co_await getAxisVersion();
    std::exception_ptr failure;
    try {
        // Only the web part is guarded: cancelServiceWaits ends this wait but not the keyboard
        // read before it.
        co_await m_flows.guard(fetchLibrary(ids));
    } catch (...) {
        failure = std::current_exception();
    }
    // A cancelled wait says nothing about the library, so the list stays as it is and no signal
    // goes out.
    if (isCancelled(failure))
        std::rethrow_exception(failure);
    // After a real failure the old names are dropped and the views told before the caller gets the
    // error.
    if (failure) {
        m_switches.clear();
        emit switchesChanged();
        std::rethrow_exception(failure);
    }
    emit switchesChanged();
}

QCoro::Task<void> PerformanceStore::fetchLibrary(std::vector<int> keyboardIds) {
    if (!m_service)
        throw Error("no web service is set up to name the switches");
    // The same test as in getAxisVersion, so the fetched library fits the version set there.
    if (keyboardIds.empty()) {
        const webservice::KeyboardIds keyboard =
            m_keyboardIds ? m_keyboardIds() : webservice::KeyboardIds{};
        m_switches.setV2(co_await m_service->getAxisListV3(keyboard));
    } else {
        m_switches.setV1(keyboardIds, co_await m_service->getAxisList());
    }
}

// Reopening after the cancel lets a later getAxisList wait under the same owner again.
void PerformanceStore::cancelServiceWaits() {
    m_flows.cancel();
    m_flows.reopen();
}

void PerformanceStore::clearAxisList() {
    m_switches.clear();
    emit switchesChanged();
}

QCoro::Task<void> PerformanceStore::writeTravels(KeyPositions keys, TravelChange change) {
    // Lives until the coroutine ends, including the early return and a thrown error.
    const auto writing = m_writes.mark();
    // Must come before the loop: recordOf creates a default record for an unknown key, and writing
    // that would overwrite the key's other settings.
    co_await readMissing(keys);
    KeyPositions differing;
    for (const auto& [row, col] : keys) {
        TravelRecord& record = recordOf(row, col);
        const TravelRecord before = record;
        change.applyTo(record);
        // Keys the change leaves equal are not sent: if one of three keys already has the value,
        // two are written.
        if (record != before)
            differing.emplace_back(row, col);
    }
    if (differing.empty())
        co_return;
    // Views see the new values before the keyboard has confirmed them; when a write fails,
    // writeRecords reads the keys back and announces them again.
    emit travelsStored(differing);
    emit changed();
    co_await writeRecords(std::move(differing));
}

// Unlike writeTravels this sends each given key without comparing. Under V1 the switch is a single
// index; under V2 the id, range and coefficient change together, and without details the record's
// fields stay as they are.
QCoro::Task<void> PerformanceStore::attachSwitch(KeyPositions keys, OfferedSwitch sw) {
    const auto writing = m_writes.mark();
    co_await readMissing(keys);
    for (const auto& [row, col] : keys) {
        TravelRecord& record = recordOf(row, col);
        if (m_switches.version() == SwitchLibraryVersion::V1) {
            record.axis = sw.axisIndex;
        } else if (sw.detail) {
            record.axisV2Id = sw.detail->axisId;
            record.axisRangeMax = sw.detail->axisRangeMax;
            // The record holds a whole number, so the coefficient is rounded to the nearest: 1.6
            // becomes 2.
            record.axisCoefficient = int(std::lround(sw.detail->axisCoefficient));
        }
    }
    emit travelsStored(keys);
    emit changed();
    co_await writeRecords(std::move(keys));
}

// Memory is checked again for each key after the previous read, so a key listed twice is read
// once. `keys` is a reference and must outlive the wait; the callers hold it in their own
// coroutine.
QCoro::Task<void> PerformanceStore::readMissing(const KeyPositions& keys) {
    // A record is only ever written whole: a key not read yet is read first.
    for (const auto& [row, col] : keys)
        if (!m_travels.contains({row, col}))
            keep(row, col, co_await m_sdk.performanceController().getPerformance(row, col));
}

QCoro::Task<void> PerformanceStore::writeRecords(KeyPositions keys) {
    PerformanceController& travels = m_sdk.performanceController();
    std::vector<QCoro::Task<TravelRecord>> writes;
    // QCoro tasks start when called, so all writes are issued before the first answer is awaited.
    for (const auto& [row, col] : keys)
        writes.push_back(travels.setPerformance(row, col, recordOf(row, col)));
    // The failure is carried out of the handler because co_await is not allowed inside a catch
    // block and the read-back needs it.
    std::exception_ptr failure;
    try {
        co_await awaitInOrder(std::move(writes));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // A cancelled write ends without further traffic to the keyboard.
    if (!isCancelled(failure))
        co_await readBack(keys);
    std::rethrow_exception(failure);
}

QCoro::Task<void> PerformanceStore::readBack(KeyPositions keys) {
    // After a refused or failed write, memory holds what the keyboard holds, as far as it still
    // answers; the write's own failure is the one reported.
    KeyPositions read;
    for (const auto& [row, col] : keys) {
        try {
            keep(row, col, co_await m_sdk.performanceController().getPerformance(row, col));
            read.emplace_back(row, col);
        } catch (...) {
            // The first key that does not answer ends the loop; with five keys and the third
            // failing, two are refreshed and announced.
            break;
        }
    }
    if (read.empty())
        co_return;
    emit travelsStored(read);
    emit changed();
}

QCoro::Task<void> PerformanceStore::calibrationStart() {
    // Set before the wait and taken back if the start fails. A cancelled start leaves it set;
    // CalibrationSession::abandon clears it through forgetCalibration.
    m_calibrating = true;
    std::exception_ptr failure;
    try {
        co_await m_sdk.globalSettingController().calibrationStart();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && !isCancelled(failure))
        m_calibrating = false;
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> PerformanceStore::calibrationEnd() {
    // Cleared before the wait, so a sample still being read is discarded when it arrives. An
    // ordinary failure still settles the records below before it is rethrown; a cancelled one
    // skips that.
    m_calibrating = false;
    std::exception_ptr failure;
    try {
        co_await m_sdk.globalSettingController().calibrationEnd();
    } catch (...) {
        failure = std::current_exception();
    }
    if (isCancelled(failure))
        std::rethrow_exception(failure);
    forgetCalibration();
    if (failure)
        std::rethrow_exception(failure);
}

// Changes memory only and sends nothing, so it also works when the keyboard is gone.
void PerformanceStore::forgetCalibration() {
    m_calibrating = false;
    // Collected first and announced after the loop, so that a slot calling back into the store
    // cannot alter the map while it is being walked.
    KeyPositions settled;
    for (auto& [key, record] : m_travels)
        if (record.calibrate == 2) {
            record.calibrate = 1;
            settled.push_back(key);
        }
    m_live.clear();
    emit liveChanged();
    if (!settled.empty()) {
        emit travelsStored(settled);
        emit changed();
    }
}

QCoro::Task<double> PerformanceStore::getRm6X21Calibration() {
    if (!m_calibrating)
        co_return 0.0;
    PerformanceController& sensors = m_sdk.performanceController();
    // The order is a contract with setLiveSample: ADC, route and status for each row in turn, so
    // the route of row 2 is at index 7.
    std::vector<QCoro::Task<AxisDataRecord>> reads;
    for (int row = 0; row < kKeyGridRows; ++row) {
        reads.push_back(sensors.getADC(row));
        reads.push_back(sensors.getRoute(row));
        reads.push_back(sensors.getCalibrationStatus(row));
    }
    const std::vector<AxisDataRecord> rows = co_await awaitInOrder(std::move(reads));
    // The calibration may have ended while the reads ran: its values are not live any more.
    if (!m_calibrating)
        co_return 0.0;
    setLiveSample(rows);
    int deepest = 0;
    for (const auto& [key, live] : m_live)
        deepest = std::max(deepest, live.travelUm);
    // Micrometres to millimetres: a deepest key of 3400 gives 3.4. The search starts at 0, so an
    // empty map gives 0.0.
    co_return deepest / 1000.0;
}

// Expects exactly three records per grid row, as getRm6X21Calibration queues them; the indexes are
// not checked.
void PerformanceStore::setLiveSample(const std::vector<AxisDataRecord>& rows) {
    KeyPositions statusChanged;
    for (int row = 0; row < kKeyGridRows; ++row) {
        const std::vector<int> adc = keyColumns(rows[std::size_t(row) * 3]);
        const std::vector<int> route = keyColumns(rows[std::size_t(row) * 3 + 1]);
        const std::vector<int> status = keyColumns(rows[std::size_t(row) * 3 + 2]);
        // The three lists of a row may differ in length; columns missing from one of them are left
        // out and keep their earlier live value.
        const std::size_t columns = std::min({adc.size(), route.size(), status.size()});
        for (std::size_t col = 0; col < columns; ++col) {
            m_live[{row, int(col)}] = LiveTravel{adc[col], route[col], status[col]};
            // A status goes only into records already read. Creating one here would make
            // readMissing take a default record for a real one.
            const auto known = m_travels.find({row, int(col)});
            if (known != m_travels.end() && known->second.calibrate != status[col]) {
                known->second.calibrate = status[col];
                statusChanged.emplace_back(row, int(col));
            }
        }
    }
    if (!statusChanged.empty())
        emit travelsStored(statusChanged);
    emit liveChanged();
}

std::optional<LiveTravel> PerformanceStore::live(int row, int col) const {
    const auto found = m_live.find({row, col});
    // While calibrationEnd awaits its answer the map is still filled, so the flag is what hides
    // the old values.
    if (!m_calibrating || found == m_live.end())
        return std::nullopt;
    return found->second;
}

// Forgets what belongs to the keyboard but keeps the chosen tab. The one signal sent from here is
// switchesChanged.
void PerformanceStore::reset() {
    m_travels.clear();
    m_live.clear();
    m_calibrating = false;
    clearAxisList();
}

// Adds or replaces silently; the callers emit once their whole step is done.
void PerformanceStore::keep(int row, int col, const TravelRecord& record) {
    m_travels[{row, col}] = record;
}

// Creates a default record for an unknown key, so the key has to be read first. Do not hold the
// reference across a co_await: reset may empty the map meanwhile.
TravelRecord& PerformanceStore::recordOf(int row, int col) {
    return m_travels[{row, col}];
}

void PerformanceStore::setPerformanceTab(const QString& tab) {
    if (tab == m_performanceTab)
        return;
    // Stored before the signal, so a slot that asks for the tab gets the new one.
    m_performanceTab = tab;
    emit performanceTabChanged(tab);
}

} // namespace vantrel
