#include "fonts/FontStandIns.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <array>

namespace {

struct StandIn {
    const char* name;  // UTF-8, as card files and forms spell it
    const char* family;
};

// Windows font names and the installed families with the same character widths.
// Names compare without regard to case ("MS Mincho" = "ms mincho").
constexpr std::array kStandIns{
    StandIn{"ＭＳ 明朝", "IPAMincho"},
    StandIn{"MS Mincho", "IPAMincho"},
    StandIn{"ＭＳ Ｐ明朝", "IPAPMincho"},
    StandIn{"MS PMincho", "IPAPMincho"},
    StandIn{"ＭＳ ゴシック", "IPAGothic"},
    StandIn{"MS Gothic", "IPAGothic"},
    StandIn{"ＭＳ Ｐゴシック", "IPAPGothic"},
    StandIn{"MS PGothic", "IPAPGothic"},
    StandIn{"ＭＳ ＵＩ Gothic", "IPAPGothic"},
    StandIn{"MS UI Gothic", "IPAPGothic"},
    // The Windows UI font that the forms' own controls and the status area name.
    StandIn{"System", "IPAGothic"},
};

bool qtKnowsFamily(const QString& family) {
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

}  // namespace

QString FontStandIns::standInFor(const QString& name) {
    for (const StandIn& s : kStandIns) {
        if (name.compare(QString::fromUtf8(s.name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(s.family);
    }
    return {};
}

QStringList FontStandIns::windowsNames() {
    QStringList names;
    for (const StandIn& s : kStandIns) names << QString::fromUtf8(s.name);
    return names;
}

QString FontStandIns::installedFamilyNamed(const QString& name) {
    // fontconfig holds every name of a family (its English and its localised ones) and compares
    // them ignoring case and blanks; the first name is the one Qt lists the family under.
    QString found;
    FcPattern* pattern = FcPatternCreate();
    const QByteArray utf8 = name.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (FcFontSet* fonts = FcFontList(nullptr, pattern, objects)) {
        for (int i = 0; i < fonts->nfont && found.isEmpty(); ++i) {
            FcChar8* first = nullptr;
            if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &first) == FcResultMatch)
                found = QString::fromUtf8(reinterpret_cast<const char*>(first));
        }
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (found.isEmpty() && qtKnowsFamily(name)) found = name;
    return found;
}

QString FontStandIns::familyFor(const QString& name) {
    if (name.trimmed().isEmpty()) return {};
    QString family = installedFamilyNamed(name);
    if (!family.isEmpty()) return family;
    const QString standIn = standInFor(name);
    if (!standIn.isEmpty() && qtKnowsFamily(standIn)) return standIn;
    return {};
}
