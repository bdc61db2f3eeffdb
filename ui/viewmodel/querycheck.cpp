/*
 * Checks a typed user name against the allowed characters, the length limit and the site layer's
 * dot rules. It returns the first problem found as translated text, or an empty string when the
 * name passes.
 */
#include "ui/viewmodel/querycheck.h"

#include "core/site/names.h"

#include <QCoreApplication>

namespace brevane::viewmodel {

namespace {

// Looks the messages up under the main view model's context, the same context QT_TRANSLATE_NOOP
// marks them with below.
QString text(const char* source)
{
    return QCoreApplication::translate("brevane::viewmodel::MainViewModel", source);
}

} // namespace

QString nameProblem(const QString& name)
{
    // Counts code points rather than UTF-16 units, so characters outside the basic plane count
    // once toward the limit.
    const QList<uint> characters = name.toUcs4();
    // An empty name reports no problem here.
    if (characters.isEmpty())
        return QString();
    for (const uint c : characters) {
        // Letters of any script: the site shows names as it has them, not only Latin ones.
        const bool allowed = QChar::isLetter(char32_t(c)) || QChar::isDigit(char32_t(c)) || c == '.' || c == '_';
        if (!allowed)
            return text(QT_TRANSLATE_NOOP("brevane::viewmodel::MainViewModel",
                                          "A user name holds only letters, digits, \".\" and \"_\"."));
    }
    // Characters are checked first, so a long name that holds a bad character reports the
    // character rule.
    if (characters.size() > maxUserNameLength)
        return text(QT_TRANSLATE_NOOP("brevane::viewmodel::MainViewModel", "A user name has at most 30 characters."));
    // The name goes to the site check as UTF-8. Any result other than the two dot cases gives no
    // problem.
    switch (brevane::site::userNameProblem(name.toStdString())) {
    case brevane::site::UserNameProblem::DotName:
        return text(QT_TRANSLATE_NOOP("brevane::viewmodel::MainViewModel", "\".\" and \"..\" are not user names."));
    case brevane::site::UserNameProblem::LeadingDot:
        return text(QT_TRANSLATE_NOOP("brevane::viewmodel::MainViewModel", "A user name cannot start with \".\"."));
    default:
        return QString();
    }
}

} // namespace brevane::viewmodel
