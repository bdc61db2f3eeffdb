/*
 * Registers fixed answers on a running SampleSite: two XML feeds, two banner JPEGs, four small
 * HTML pages and a tiny GIF at the analytics path. Every body is built once, when serveMakerSite
 * runs. Addresses inside the feeds begin with site.base(), so a client that follows them comes
 * back to the same site. The advertisement entries and the served banners agree because both take
 * their address from bannerPath.
 */
#include "testing/sample-site/maker_site.h"

#include "testing/sample-site/jpeg_maker.h"
#include "testing/sample-site/sample_site.h"

namespace sample_site {

namespace {

// The smallest transparent GIF, as analytics collectors answer.
const char pixelGif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff\x21\xf9\x04"
                        "\x01\x00\x00\x00\x00\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"
                        "\x44\x01\x00\x3b";

// The base is put into three url elements: the welcome link, and the download page for each of the
// two platform entries.
std::string notificationFeed(const std::string& base)
{
    // The offers name the running version, so the demo never nags for an update.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<notification>\n"
           "<id>1</id>\n"
           "<date>01-06-2024</date>\n"
           "<time>12:00:00</time>\n"
           "<message>Welcome to Kestro Glimmet! Type a user name and press Follow.</message>\n"
           "<url>" +
           base +
           "/</url>\n"
           "<update>\n"
           "<entry name=\"linux-64\"><id>2</id><message>A new version is available.</message>"
           "<version>1.0.1.50</version><url>" +
           base +
           "/download/</url></entry>\n"
           "<entry name=\"windows-32\"><id>3</id><message>A new version is available.</message>"
           "<version>1.0.1.50</version><url>" +
           base +
           "/download/</url></entry>\n"
           "</update>\n"
           "</notification>\n";
}

// Builds one advertisement element. Its url points at /offers/<id>/ and its image at
// bannerPath(id), both of which serveMakerSite registers for the two ids used. The rate is written
// as a decimal attribute; id and text go in as given.
std::string advertisement(const std::string& base, const std::string& id, int rate, const std::string& text)
{
    return "<advertisement id=\"" + id + "\" rate=\"" + std::to_string(rate) +
           "\">"
           "<url>" +
           base + "/offers/" + id +
           "/</url>"
           "<text>" +
           text +
           "</text>"
           "<imageurl>" +
           base + bannerPath(id) +
           "</imageurl>"
           "</advertisement>\n";
}

std::string advertisementFeed(const std::string& base)
{
    // Two offers in one context, with rates 1 and 3.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<advertisements>\n"
           "<group>\n"
           "<product id=\"glimmet\">\n"
           "<context>\n" +
           advertisement(base, "photo-book", 1, "Print your photos as a book") +
           advertisement(base, "backup", 3, "Keep every photo safe: back them up") +
           "</context>\n"
           "</product>\n"
           "</group>\n"
           "</advertisements>\n";
}

std::string page(const std::string& title, const std::string& text)
{
    // The title also serves as the page's heading.
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body><h1>" +
           title + "</h1><p>" + text + "</p></body></html>\n";
}

} // namespace

std::string bannerPath(const std::string& id)
{
    return "/files/advertisement/" + id + ".jpg";
}

void serveMakerSite(SampleSite& site)
{
    // Read once and shared by both feeds. The banners pass targetBytes 0, so makeJpeg neither
    // lowers the quality nor pads, and only the id is added as a comment; the fixed seeds 11 and
    // 12 give each banner the same bytes on every start.
    const std::string base = site.base();
    site.serve(notificationFeedPath, "text/xml; charset=utf-8", notificationFeed(base));
    site.serve(advertisementFeedPath, "text/xml; charset=utf-8", advertisementFeed(base));
    site.serve(bannerPath("photo-book"), "image/jpeg", makeJpeg(480, 64, 11, 0, "photo-book"));
    site.serve(bannerPath("backup"), "image/jpeg", makeJpeg(480, 64, 12, 0, "backup"));
    site.serve(thanksPath, "text/html; charset=utf-8", page("Thank you", "Thank you for installing Kestro Glimmet."));
    site.serve("/offers/photo-book/", "text/html; charset=utf-8", page("Photo books", "Print your photos as a book."));
    site.serve("/offers/backup/", "text/html; charset=utf-8", page("Backup", "Back up your photos."));
    site.serve("/download/", "text/html; charset=utf-8",
               page("Download", "The newest Kestro Glimmet is the one you have."));
    // The length drops the NUL the literal adds at its end. Passing it explicitly also keeps the
    // zero bytes inside the literal, where a bare const char* constructor would stop at the first
    // one.
    site.serve(analyticsCollectorPath, "image/gif", std::string(pixelGif, sizeof pixelGif - 1));
}

} // namespace sample_site
