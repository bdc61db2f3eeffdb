/*
 * Builds the program's identity from its site address. siteBase reads the environment or a default
 * and trims it. applicationProperties derives the support mail and web addresses from that base.
 * writeApplicationProperties stores them in the settings, where later readers look them up by key.
 */
#include "app/application_identity.h"

#include <QSettings>
#include <QUrl>

namespace brevane::app {

QString instanceKey()
{
    // Named after the program: the runtime folder holds every program's sockets.
    return QStringLiteral("glimmet");
}

QString siteBase()
{
    QString base = qEnvironmentVariable("GLIMMET_SITE_BASE", QStringLiteral("https://www.glimmet.example"));
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QList<QPair<QString, QString>> applicationProperties(const QString& base)
{
    QString domain = QUrl(base).host();
    if (domain.startsWith(QLatin1String("www.")))
        domain = domain.mid(4);
    const QString source = QStringLiteral("?source=glimmet");
    return {
        {QStringLiteral("mailSupport"), QStringLiteral("mailto:support@") + domain},
        {QStringLiteral("web"), base + QStringLiteral("/") + source},
        {QStringLiteral("webHelp"), base + QStringLiteral("/")},
        {QStringLiteral("webThanks"), base + QStringLiteral("/thanks/") + source},
        {QStringLiteral("webNotification"), base + QStringLiteral("/files/notification/glimmet.xml")},
        {QStringLiteral("webFacebook"), base + QStringLiteral("/social/glimmet")},
        {QStringLiteral("socialUrl"), base + QStringLiteral("/")},
        {QStringLiteral("socialReferrer"), base + QStringLiteral("/")},
        {QStringLiteral("socialVia"), QStringLiteral("glimmet")},
    };
}

void writeApplicationProperties(QSettings& settings)
{
    for (const auto& [key, value] : applicationProperties(siteBase()))
        settings.setValue(key, value);
}

} // namespace brevane::app
