#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QSettings;

namespace brevane::app {

inline constexpr char showMessage[] = "show";
inline constexpr char applicationVersion[] = "1.0.1.50";
inline constexpr char applicationName[] = "Kestro Glimmet";
// Kept fixed (not taken from GLIMMET_SITE_BASE) so that the settings store does not move
// when the demo or a test points the program at another site.
inline constexpr char organizationName[] = "glimmet.example";
inline constexpr char windowIcon[] = ":/image/application-icon";

// The single-instance key: the name of the socket in the person's own runtime folder, which
// no other account can enter, so the key needs no user id.
QString instanceKey();

// Our site's base address: GLIMMET_SITE_BASE, else the built-in default. No trailing "/".
QString siteBase();

// The application-properties table, in the order it is written.
QList<QPair<QString, QString>> applicationProperties(const QString& siteBase);

// Writes the table into the settings store, overwriting what is there.
void writeApplicationProperties(QSettings& settings);

} // namespace brevane::app
