/*
 * Finds an installed font for a family name that a layout asks for. Reports get an answer for one
 * name at a time, while widgets are served by handing the same candidates to Qt as substitutions.
 * Both ways read one table of known names and one candidate list per kind, so a change to either
 * reaches both. The font database is asked each time, so a QGuiApplication must exist first.
 */
#include "platform/report/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include "platform/ui/Ui.h"

namespace platform::report {

namespace {

enum class Kind { Sans, Narrow, Serif, Mono };

struct Known {
    const char* family;
    Kind kind;
};

// Windows faces the programs name, with the kind of face that keeps their metrics.
constexpr Known kKnown[] = {
    {"Arial", Kind::Sans},
    {"Helvetica", Kind::Sans},
    {"MS Sans Serif", Kind::Sans},
    {"Microsoft Sans Serif", Kind::Sans},
    {"Tahoma", Kind::Sans},
    {"Verdana", Kind::Sans},
    {"News Gothic MT", Kind::Sans},
    {"Segoe UI", Kind::Sans},
    {"Small Fonts", Kind::Sans},
    {"Arial Narrow", Kind::Narrow},
    {"Times New Roman", Kind::Serif},
    {"Times", Kind::Serif},
    {"MS Serif", Kind::Serif},
    {"Courier New", Kind::Mono},
    {"Courier", Kind::Mono},
    {"Lucida Console", Kind::Mono},
    {"Fixedsys", Kind::Mono},
};

// The order is the preference: the first installed name wins, so Narrow tries a condensed face
// before settling for a wider one.
QStringList candidates(Kind kind) {
    switch (kind) {
    case Kind::Narrow:
        return {"Liberation Sans Narrow", "Liberation Sans", "DejaVu Sans Condensed", "DejaVu Sans"};
    case Kind::Serif:
        return {"Liberation Serif", "DejaVu Serif"};
    case Kind::Mono:
        return {"Liberation Mono", "DejaVu Sans Mono"};
    case Kind::Sans:
        break;
    }
    return {"Liberation Sans", "DejaVu Sans"};
}

QString firstInstalled(Kind kind) {
    for (const QString& f : candidates(kind))
        if (QFontDatabase::hasFamily(f)) return f;
    return QFont().defaultFamily();
}

} // namespace

QString resolveFontFamily(std::string_view family) {
    const QString name = platform::ui::fromAnsi(family);
    // An installed family beats the table. Otherwise "arial" matches "Arial" in any case, and an
    // unlisted or empty name ends as Sans.
    if (!name.isEmpty() && QFontDatabase::hasFamily(name)) return name;
    for (const auto& k : kKnown)
        if (name.compare(QLatin1String(k.family), Qt::CaseInsensitive) == 0) return firstInstalled(k.kind);
    return firstInstalled(Kind::Sans);
}

void installFontSubstitutes() {
    for (const auto& k : kKnown) {
        const QString name = QLatin1String(k.family);
        if (QFontDatabase::hasFamily(name)) continue;
        // insertSubstitutions appends to what is registered, so clearing first lets this list
        // alone decide the order.
        QFont::removeSubstitutions(name);
        QFont::insertSubstitutions(name, candidates(k.kind));
    }
}

} // namespace platform::report
