/*
 * Helps a window opened for a later start get focus on X11. startupTime reads the launch time from
 * the startup id. activateForStartup writes that time to the window, asks the window manager to
 * activate the window with it, and then sends the startup-notification remove message. The xcb
 * helpers intern atoms and build and send client messages to the root window. Without xcb support,
 * activation does nothing.
 */
#include "ui/toolkit/x11activation.h"

#include <QGuiApplication>
#include <QWidget>

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#endif

namespace brevane::toolkit {

std::optional<std::uint32_t> startupTime(const QString& startupId)
{
    // Uses the last "_TIME", and everything after its five letters must be decimal digits:
    // "app-42-host_TIME5678" gives 5678, while a trailing non-digit gives no time.
    const qsizetype at = startupId.lastIndexOf(QLatin1String("_TIME"));
    if (at < 0)
        return std::nullopt;
    bool ok = false;
    const qulonglong time = startupId.mid(at + 5).toULongLong(&ok, 10);
    // The X server's time is 32 bits; zero means "now" and is not a launch time.
    if (!ok || time == 0 || time > 0xffffffffULL)
        return std::nullopt;
    return static_cast<std::uint32_t>(time);
}

#if QT_CONFIG(xcb)

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    // Asks the server for the atom, creating it if missing, and waits for the reply. A failed
    // request yields XCB_ATOM_NONE. The reply is allocated by xcb, hence free.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

xcb_client_message_event_t clientMessage(xcb_window_t window, xcb_atom_t type)
{
    // Value-initialised, so unused data words and the unused tail of the last startup piece are
    // zero.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    return event;
}

void sendToRoot(xcb_connection_t* connection, xcb_window_t root, const xcb_client_message_event_t& event,
                std::uint32_t mask)
{
    xcb_send_event(connection, 0, root, mask, reinterpret_cast<const char*>(&event));
}

// The startup-notification "remove" message, sent to the root window in pieces of 20 bytes.
void endLaunchFeedback(xcb_connection_t* connection, xcb_window_t root, xcb_window_t from, const QString& startupId)
{
    QByteArray text = "remove: ID=" + startupId.toUtf8();
    // The terminating NUL is sent too. A 15-byte id makes 27 bytes, sent as 20 bytes under the
    // BEGIN atom and 7 bytes under the continuation atom.
    text.append('\0');
    const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    for (qsizetype at = 0; at < text.size(); at += 20) {
        xcb_client_message_event_t event = clientMessage(from, at == 0 ? begin : more);
        event.format = 8;
        std::memcpy(event.data.data8, text.constData() + at,
                    static_cast<size_t>(std::min<qsizetype>(20, text.size() - at)));
        sendToRoot(connection, root, event, XCB_EVENT_MASK_PROPERTY_CHANGE);
    }
}

} // namespace

void activateForStartup(QWidget& window, const QString& startupId)
{
    // The offscreen platform answers for X11 too, without a connection.
    if (startupId.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return;
    if (const auto time = startupTime(startupId)) {
        // What the window manager compares with the window in front.
        std::uint32_t value = *time;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom(connection, "_NET_WM_USER_TIME"),
                            XCB_ATOM_CARDINAL, 32, 1, &value);
        // Carries the same time as the user-time property. data32[2], the currently active window,
        // stays zero.
        xcb_client_message_event_t event = clientMessage(id, atom(connection, "_NET_ACTIVE_WINDOW"));
        event.data.data32[0] = 1; // from an application
        event.data.data32[1] = value;
        sendToRoot(connection, screen->root, event,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    }
    // Sent even when the id carries no time, so the launch feedback ends either way.
    endLaunchFeedback(connection, screen->root, id, startupId);
    xcb_flush(connection);
}

#else

void activateForStartup(QWidget&, const QString&) {}

#endif

} // namespace brevane::toolkit
