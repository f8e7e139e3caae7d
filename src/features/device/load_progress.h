#pragma once

// How far a load has come: the exchanges it made so far, and how many the last complete load of
// the same kind of keyboard (model, firmware, quick or full) made — the number to expect.

#include "device/clock.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

namespace vantrel {

class HidService;

class LoadProgress : public QObject {
    Q_OBJECT
public:
    // How often `progressed` reports while a load runs.
    static constexpr qint64 kReportEveryMs = 250;

    LoadProgress(const HidService& hid, Clock& clock, QObject* parent = nullptr);
    ~LoadProgress() override { stopReporting(); }

    // A load begins; nothing is expected until the keyboard is identified.
    void begin();
    // The keyboard answered who it is: `kind` names what the load's size depends on.
    void identify(const QString& kind);
    // The load ended; a complete one is remembered as the size of its kind (`sizeLearned`).
    void finish(bool complete);

    int done() const;
    // Nothing for a kind not loaded before.
    std::optional<int> expected() const;

    // Sizes learnt in earlier runs of the program.
    void setKnownSizes(QHash<QString, int> sizes) { m_sizes = std::move(sizes); }
    const QHash<QString, int>& knownSizes() const { return m_sizes; }

signals:
    // `expected` is 0 while unknown.
    void progressed(int done, int expected);
    void sizeLearned(const QString& kind, int exchanges);

private:
    void report();
    void scheduleReport();
    void stopReporting();

    const HidService& m_hid;
    Clock& m_clock;
    QHash<QString, int> m_sizes;
    QString m_kind;
    long m_start = 0;
    bool m_running = false;
    std::optional<TimerId> m_timer;
};

} // namespace vantrel
