#pragma once

// Where the remembered language choice lives. The program backs this with its preferences;
// tests and tools use the in-memory store.

#include <QHash>
#include <QString>
#include <optional>

namespace vantrel::i18n {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    // The text stored under the key; nothing when the key was never written.
    virtual std::optional<QString> readText(const QString& key) const = 0;
    virtual void writeText(const QString& key, const QString& value) = 0;
};

class MemoryKeyValueStore final : public KeyValueStore {
public:
    std::optional<QString> readText(const QString& key) const override {
        const auto it = m_values.constFind(key);
        return it == m_values.cend() ? std::nullopt : std::optional<QString>(*it);
    }
    void writeText(const QString& key, const QString& value) override { m_values[key] = value; }

private:
    QHash<QString, QString> m_values;
};

} // namespace vantrel::i18n
