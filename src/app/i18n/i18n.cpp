/*
 * Finds interface texts by dotted key in JSON catalogues read from the program's Qt resources, and
 * tracks the current language. A lookup tries the current locale's catalogue, then the Czech one;
 * translate falls back to the key itself and fills placeholders last. Start-up and both kinds of
 * switch meet in setLocale, which tells listeners through localeChanged. Listeners connected after
 * start miss the signal it may emit.
 */
#include "app/i18n/i18n.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLocale>
#include <QRegularExpression>

namespace vantrel::i18n {
namespace {

QJsonObject loadCatalogue(const QString& resourcePath) {
    QFile file(resourcePath);
    // A missing resource and malformed JSON both yield an empty catalogue, so lookups in it find
    // nothing rather than fail.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The string at a dotted path; nothing for a missing or empty text (an empty text means the
// language has no wording of its own and the fallback should speak).
std::optional<QString> lookupPath(const QJsonObject& catalogue, const QString& key) {
    const QStringList parts = key.split(QLatin1Char('.'));
    QJsonValue node = catalogue;
    // "messages.connectBtn" steps into the object "messages", then takes its "connectBtn". An
    // absent part gives an undefined value, which the next object check or the final string check
    // turns into nothing.
    for (const QString& part : parts) {
        if (!node.isObject())
            return std::nullopt;
        node = node.toObject().value(part);
    }
    if (!node.isString() || node.toString().isEmpty())
        return std::nullopt;
    return node.toString();
}

} // namespace

QString detectLocale(const QString& systemLanguage) {
    static const QRegularExpression pattern(
        QStringLiteral(R"((zh|ja|en)(?:\W|_)?(cn|tw|hk|jp|us)?)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString tag =
        systemLanguage.isEmpty() ? QString::fromLatin1(kCzechLocale) : systemLanguage.toLower();
    const QRegularExpressionMatch match = pattern.match(tag);
    if (!match.hasMatch())
        return QString::fromLatin1(kCzechLocale);
    // Only the language decides: "en-GB" gives en_US, and "zh-TW" gives zh_CN just like "zh-CN". A
    // tag such as "de-DE" matches nothing and has already become Czech.
    const QString language = match.captured(1);
    if (language == QLatin1String("zh"))
        return QString::fromLatin1(kChineseLocale);
    if (language == QLatin1String("ja"))
        return QString::fromLatin1(kJapaneseLocale);
    return QString::fromLatin1(kEnglishLocale);
}

QString systemLanguage() {
    return QLocale::system().uiLanguages().value(0);
}

QString fillPlaceholders(QString text, const QVariantMap& args) {
    if (args.isEmpty())
        return text;
    static const QRegularExpression placeholder(QStringLiteral(R"(\{(\w+)\})"));
    QString result;
    // Everything before this offset is already in the result. With n = 3, "Key {n} of {m}" appends
    // "Key " and "3" and moves the offset to 7; {m} has no argument, so the tail " of {m}" is
    // copied as written. Inserted values are not searched for placeholders again.
    qsizetype copied = 0;
    auto it = placeholder.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const auto arg = args.constFind(match.captured(1));
        if (arg == args.cend())
            continue;
        result += QStringView(text).mid(copied, match.capturedStart() - copied);
        result += arg->toString();
        copied = match.capturedEnd();
    }
    result += QStringView(text).mid(copied);
    return result;
}

MessageCatalogue::MessageCatalogue(KeyValueStore* store, QObject* parent)
    : QObject(parent), m_store(store), m_locale(QString::fromLatin1(kCzechLocale)),
      m_czech(loadCatalogue(QStringLiteral(":/i18n/cs.json"))),
      m_english(loadCatalogue(QStringLiteral(":/i18n/en.json"))) {}

QStringList MessageCatalogue::localeCodes() {
    return {QString::fromLatin1(kCzechLocale), QString::fromLatin1(kEnglishLocale)};
}

QList<LanguageEntry> MessageCatalogue::switcherEntries() const {
    QList<LanguageEntry> entries;
    for (const QString& code : localeCodes())
        entries.append({catalogue(code).value(QStringLiteral("lang")).toString(), code});
    return entries;
}

void MessageCatalogue::start(const QString& systemLanguageTag) {
    const auto remembered =
        m_store ? m_store->readText(QString::fromLatin1(kLocaleStorageKey)) : std::nullopt;
    if (remembered && !remembered->isEmpty()) {
        // Kept even when it names no catalogue: the Czech fallback covers it.
        setLocale(*remembered);
        return;
    }
    const QString detected = detectLocale(systemLanguageTag);
    setLocale(detected);
    // From the next start on this counts as the remembered choice, so a later change of the system
    // language has no effect.
    if (m_store)
        m_store->writeText(QString::fromLatin1(kLocaleStorageKey), detected);
}

QString MessageCatalogue::translate(const QString& key, const QVariantMap& args) const {
    return fillPlaceholders(find(key).value_or(key), args);
}

std::optional<QString> MessageCatalogue::find(const QString& key) const {
    if (auto text = lookupPath(catalogue(m_locale), key))
        return text;
    return lookupPath(m_czech, key);
}

std::optional<QString> MessageCatalogue::findMessage(const QString& messageKey) const {
    return find(QStringLiteral("messages.") + messageKey);
}

void MessageCatalogue::changeLocale(const QString& code) {
    useLocaleForThisRun(code);
    // Stores m_locale, not the code passed in: an unknown code has become cs-CZ by now.
    if (m_store)
        m_store->writeText(QString::fromLatin1(kLocaleStorageKey), m_locale);
}

void MessageCatalogue::useLocaleForThisRun(const QString& code) {
    setLocale(localeCodes().contains(code) ? code : QString::fromLatin1(kCzechLocale));
}

QJsonObject MessageCatalogue::catalogue(const QString& code) const {
    if (code == QLatin1String(kCzechLocale))
        return m_czech;
    if (code == QLatin1String(kEnglishLocale))
        return m_english;
    return {};
}

void MessageCatalogue::setLocale(const QString& code) {
    // A start that settles on cs-CZ emits nothing, since the constructor already chose it.
    if (code == m_locale)
        return;
    // Set before the signal, so that slots calling translate already get the new language.
    m_locale = code;
    emit localeChanged(m_locale);
}

} // namespace vantrel::i18n
