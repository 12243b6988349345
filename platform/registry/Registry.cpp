#include "platform/registry/Registry.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include "platform/ui/Ui.h"

namespace platform::registry {

namespace {

std::string g_root;
constexpr const char* kMarker = "_key";

// "\Software\velantrix\LT-Vexa" -> "Software/Velantrix/LT-Vexa"
QString group(const std::string& key) {
    QStringList parts;
    for (const QString& p : ui::fromAnsi(key).split(QChar('\\'), Qt::SkipEmptyParts)) {
        if (p.compare(QStringLiteral("velantrix"), Qt::CaseInsensitive) == 0)
            parts << QStringLiteral("Velantrix");
        else if (p.compare(QStringLiteral("software"), Qt::CaseInsensitive) == 0)
            parts << QStringLiteral("Software");
        else
            parts << p;
    }
    return parts.join(QChar('/'));
}

QSettings& store() {
    static QSettings* s = nullptr;
    static std::string openedFor;
    const std::string r = root();
    if (!s || openedFor != r) {
        delete s;
        QDir().mkpath(QString::fromStdString(r));
        s = new QSettings(QString::fromStdString(r) + QStringLiteral("/registry.ini"), QSettings::IniFormat);
        openedFor = r;
    }
    return *s;
}

struct Group {
    explicit Group(const std::string& key) { store().beginGroup(group(key)); }
    ~Group() {
        store().endGroup();
        store().sync();
    }
};

} // namespace

void setRoot(const std::string& folder) { g_root = folder; }

std::string root() {
    if (!g_root.empty()) return g_root;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() + "/Velantrix";
}

bool keyExists(const std::string& key) {
    Group g(key);
    return !store().allKeys().isEmpty();
}

void createKey(const std::string& key) {
    // Every level of the path exists once a key below it does.
    Group g(key);
    if (store().allKeys().isEmpty()) store().setValue(kMarker, QString());
}

void deleteKey(const std::string& key) {
    store().remove(group(key));
    store().sync();
}

std::optional<std::string> readString(const std::string& key, const std::string& name) {
    Group g(key);
    const QString n = ui::fromAnsi(name);
    if (!store().contains(n)) return std::nullopt;
    return ui::toAnsi(store().value(n).toString());
}

void writeString(const std::string& key, const std::string& name, const std::string& value) {
    Group g(key);
    store().setValue(ui::fromAnsi(name), ui::fromAnsi(value));
}

void deleteValue(const std::string& key, const std::string& name) {
    Group g(key);
    store().remove(ui::fromAnsi(name));
}

std::vector<std::string> valueNames(const std::string& key) {
    Group g(key);
    std::vector<std::string> out;
    for (const QString& k : store().childKeys())
        if (k != QLatin1String(kMarker)) out.push_back(ui::toAnsi(k));
    return out;
}

std::string makerKey() { return "\\Software\\Velantrix"; }
std::string editionKey(const std::string& editionName) { return makerKey() + "\\" + editionName; }

} // namespace platform::registry
