#pragma once

// The interface's message catalogues (Czech and English), language detection, the remembered
// choice and switching at run time.

#include "app/i18n/key_value_store.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace vantrel::i18n {

// Preference key holding the chosen locale code.
inline constexpr auto kLocaleStorageKey = "zendra-starter-locale";
// The default locale, also the fallback for every missing text.
inline constexpr auto kCzechLocale = "cs-CZ";
inline constexpr auto kEnglishLocale = "en_US";
// Detection can yield these although no catalogue exists for them (they show Czech texts).
inline constexpr auto kChineseLocale = "zh_CN";
inline constexpr auto kJapaneseLocale = "ja_JP";

// One entry of the language switcher: the catalogue's display name and its locale code.
struct LanguageEntry {
    QString content;
    QString value;
    bool operator==(const LanguageEntry&) const = default;
};

// The locale detected from a system language tag such as "en-GB" ("cs-CZ" for an empty tag).
QString detectLocale(const QString& systemLanguage);

// The system's interface language tag (e.g. "en-GB"); empty when the system names none.
QString systemLanguage();

// Replaces each "{name}" with the argument of that name; unknown names stay as written.
QString fillPlaceholders(QString text, const QVariantMap& args);

class MessageCatalogue : public QObject {
    Q_OBJECT
public:
    // The store keeps the remembered choice; without one the choice is not remembered.
    explicit MessageCatalogue(KeyValueStore* store = nullptr, QObject* parent = nullptr);

    // Registered locale codes, in switcher order (cs-CZ, en_US).
    static QStringList localeCodes();
    QList<LanguageEntry> switcherEntries() const;

    // Start-up choice: the remembered locale, else the one detected from the system language
    // (which is then remembered). Emits localeChanged when the current locale changes.
    void start(const QString& systemLanguageTag);

    // The current locale code; may name no catalogue (e.g. "zh_CN"), texts are then Czech.
    QString locale() const { return m_locale; }

    // Text of a dotted key ("messages.connectBtn", "common.confirm", "lang") in the current
    // locale, else in Czech, else the key itself; placeholders filled from args.
    QString translate(const QString& key, const QVariantMap& args = {}) const;

    // Like translate without placeholders, but nothing when neither catalogue has the key.
    std::optional<QString> find(const QString& key) const;
    // Same for a key under `messages` given without the prefix ("keyTip_8303").
    std::optional<QString> findMessage(const QString& messageKey) const;

    // Switches the language (unknown codes select Czech) and remembers the choice.
    void changeLocale(const QString& code);
    // The same switch for this run only (a command-line choice): nothing is remembered.
    void useLocaleForThisRun(const QString& code);

    // The raw catalogue of a locale code; empty for codes without one.
    QJsonObject catalogue(const QString& code) const;

signals:
    // Every visible text should be re-read from the catalogue.
    void localeChanged(const QString& locale);

private:
    void setLocale(const QString& code);

    KeyValueStore* m_store;
    QString m_locale;
    QJsonObject m_czech;
    QJsonObject m_english;
};

} // namespace vantrel::i18n
