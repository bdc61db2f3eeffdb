import QtQuick
import QtQuick.Controls
import QtTest

// The main window document against stand-in view models ("standin", "answerer" come from
// the test's engine set-up).
Item {
    id: root
    width: 450
    height: 600

    Loader {
        id: loader
        anchors.fill: parent
        // As the view host does: the document's view model is a required property of its root.
        Component.onCompleted: setSource("qrc:/qt-project.org/imports/MainView/mainview.qml", { viewModel: standin })
    }

    TestCase {
        name: "MainView"
        when: windowShown

        readonly property Item doc: loader.item

        function init() {
            standin.reset();
            mouseMove(root, 1, root.height - 1);
        }

        function child(name) {
            var found = findChild(doc, name);
            verify(found !== null, "no item named " + name);
            return found;
        }

        // The entry of the only user; users are put at the top, so index 0 is the latest.
        function entry() {
            var list = child("userList");
            tryCompare(list, "count", 1);
            list.forceLayout();
            return list.itemAtIndex(0);
        }

        function test_0_document_loaded() {
            compare(loader.status, Loader.Ready);
            compare(doc.dialogTitle, "Kestro Glimmet");
            compare(doc.dialogMinWidth, 500);
            compare(doc.dialogMinHeight, 400);
            verify(doc.dialogMinimizeButton && doc.dialogMaximizeButton);
            // Typing can start at once.
            verify(child("queryField").activeFocus);
        }

        function test_follow_needs_text() {
            var field = child("queryField");
            var button = child("followButton");
            field.forceActiveFocus();
            verify(!button.enabled);
            keyClick(Qt.Key_Return);
            compare(standin.followed, []);

            keyClick(Qt.Key_A);
            keyClick(Qt.Key_L);
            compare(standin.query, "al");
            verify(button.enabled);
            keyClick(Qt.Key_Return);
            compare(standin.followed, ["al"]);
            compare(field.text, "");
            compare(standin.query, "");
            verify(!button.enabled);
            verify(child("userArea").activeFocus);

            field.forceActiveFocus();
            keyClick(Qt.Key_B);
            mouseClick(button);
            compare(standin.followed, ["al", "b"]);
            compare(field.text, "");
            verify(child("userArea").activeFocus);
        }

        function test_grid_rows_and_link_data() {
            return [
                { tag: "7 photos", photos: 7, rows: 2, link: true, expandedRows: 3 },
                { tag: "6 photos", photos: 6, rows: 2, link: false, expandedRows: 2 },
                { tag: "1 photo", photos: 1, rows: 1, link: false, expandedRows: 1 },
                { tag: "13 photos", photos: 13, rows: 2, link: true, expandedRows: 5 },
            ];
        }

        function test_grid_rows_and_link(data) {
            standin.addUser("grid", data.photos, 2);
            var item = entry();
            var grid = findChild(item, "photoGrid");
            var link = findChild(item, "expandLink");
            compare(grid.width, 400);
            tryCompare(grid, "height", data.rows * 125);
            compare(link.visible, data.link);
            compare(item.height, (data.link ? link.y + link.height : grid.y + grid.height) + 20);
            if (!data.link)
                return;
            compare(link.text, "View all " + data.photos + " photos");
            mouseClick(link);
            tryCompare(grid, "height", data.expandedRows * 125);
            compare(link.text, "Show only latest photos");
            child("userArea").forceActiveFocus();
            keyClick(Qt.Key_End); // a long grid pushes the link below the window
            mouseClick(link);
            tryCompare(grid, "height", data.rows * 125);
        }

        function test_grid_and_link_hidden_in_init_state() {
            standin.addUser("restoring", 9, 0);
            var item = entry();
            var grid = findChild(item, "photoGrid");
            verify(!grid.visible);
            verify(!findChild(item, "expandLink").visible);
            compare(item.height, grid.y + 20);
        }

        // Both buttons come up under the mouse only while there is something to update or stop.
        function test_row_buttons_data() {
            return [
                { tag: "init", state: 0, hovered: 0, hoveredRemove: 0.15 },
                { tag: "error", state: 3, hovered: 0, hoveredRemove: 0.15 },
                { tag: "load", state: 1, hovered: 1, hoveredRemove: 1 },
                { tag: "done", state: 2, hovered: 1, hoveredRemove: 1 },
            ];
        }

        function test_row_buttons(data) {
            var user = standin.addUser("buttons", 3, data.state);
            var item = entry();
            var update = findChild(item, "updateButton");
            var remove = findChild(item, "removeButton");
            tryCompare(update, "opacity", 0);
            tryCompare(remove, "opacity", 0.15);
            verify(remove.visible);
            // With nothing to update or stop it is not there at all: no hover, tooltip or click.
            compare(update.visible, data.hovered === 1);

            var name = findChild(item, "nameText");
            mouseMove(name, name.width / 2, name.height / 2);
            tryCompare(update, "opacity", data.hovered);
            tryCompare(remove, "opacity", data.hoveredRemove);
            compare(update.iconSource.toString(), data.state === 2 ? "qrc:/image/item-update"
                                                                   : "qrc:/image/item-stop");

            if (data.hovered === 1) {
                mouseClick(update);
                compare(user.triggered, [data.state === 2 ? "update" : "stop"]);
            }
            mouseMove(root, 1, root.height - 1);
            tryCompare(remove, "opacity", 0.15);
        }

        function test_unfollow_button_right_edge_follows_last_whole_column() {
            standin.addUser("edge", 1, 2);
            var item = entry();
            var grid = findChild(item, "photoGrid");
            var remove = findChild(item, "removeButton");
            // 400 pixels hold three whole 125-pixel columns.
            compare(remove.x + remove.width, grid.x + 3 * 125 - 5);
            mouseClick(remove);
            compare(standin.userListModel.rowCount(), 1); // the stand-in only records
        }

        function test_status_picture_data() {
            return [
                { tag: "init", state: 0, visible: false },
                { tag: "load", state: 1, visible: true },
                { tag: "done", state: 2, visible: false },
                { tag: "error", state: 3, visible: true },
            ];
        }

        function test_status_picture(data) {
            standin.addUser("status", 0, data.state);
            var item = entry();
            var picture = findChild(item, "statusPicture");
            compare(picture.visible, data.visible);
            tryCompare(findChild(item, "nameText"), "x", data.visible ? 30 + 16 + 7 : 30);
        }

        // The line under the name says in a few words what went wrong; the tooltip, exactly what failed.
        function test_status_line_and_tooltip_data() {
            return [
                { tag: "loading", state: 1, reason: "", detail: "", incomplete: false,
                  line: "", tooltip: "Updating user photos" },
                { tag: "failed", state: 3, reason: "", detail: "", incomplete: false,
                  line: "Can't update photos...", tooltip: "Can't update photos..." },
                { tag: "no such user", state: 3, reason: "The site has no user of this name",
                  detail: "list page http://127.0.0.1/n/x/: status 404", incomplete: false,
                  line: "The site has no user of this name", tooltip: "list page http://127.0.0.1/n/x/: status 404" },
                { tag: "stopped", state: 2, reason: "", detail: "", incomplete: true,
                  line: "Update stopped", tooltip: "Updating user photos" },
                { tag: "stopped, updating again", state: 1, reason: "", detail: "", incomplete: true,
                  line: "", tooltip: "Updating user photos" },
            ];
        }

        function test_status_line_and_tooltip(data) {
            var user = standin.addUser("nobody_here", 0, data.state);
            user.errorText = data.reason;
            user.errorDetail = data.detail;
            user.incomplete = data.incomplete;
            var item = entry();
            var line = findChild(item, "statusLine");
            compare(line.visible, data.line !== "");
            compare(line.text, data.line);
            if (line.visible)
                verify(findChild(item, "photoGrid").y >= line.y + line.height);
            var picture = findChild(item, "statusPicture");
            compare(picture.tooltipText, data.tooltip);
            if (!picture.visible)
                return;
            mouseMove(picture, 8, 8);
            tryCompare(picture.tip, "visible", true);
            compare(picture.tip.text, data.tooltip);
        }

        // A refused name stays in the field with the rule under it, until it is edited.
        function test_refused_query_keeps_its_text() {
            var field = child("queryField");
            var problem = child("queryProblem");
            field.forceActiveFocus();
            verify(!problem.visible);
            keyClick(Qt.Key_Exclam);
            keyClick(Qt.Key_B);
            keyClick(Qt.Key_Return);
            compare(standin.followed, []);
            compare(field.text, "!b");
            verify(field.activeFocus);
            verify(problem.visible);
            compare(problem.text, "A user name holds only letters, digits, \".\" and \"_\".");
            verify(child("userArea").y > problem.y + problem.height);
            keyClick(Qt.Key_Backspace);
            verify(!problem.visible);

            // Spaces alone follow nobody.
            field.text = "   ";
            verify(!child("followButton").enabled);
        }

        // A follow or a name followed again scrolls its row into view; the latter is highlighted.
        function test_shown_row_scrolls_into_view_and_highlights() {
            for (var i = 0; i < 8; ++i)
                standin.addUser("user" + i, 3, 2);
            var list = child("userList");
            tryCompare(list, "count", 8);
            list.positionViewAtEnd();
            standin.userShown(0, true);
            list.forceLayout();
            var row = list.itemAtIndex(0);
            verify(row !== null);
            verify(row.y >= list.contentY - 1 && row.y < list.contentY + list.height);
            verify(row.highlighted);
            verify(!list.itemAtIndex(1).highlighted);
            tryCompare(row, "highlighted", false, 3000);
        }

        // "Unfollowed NAME" with its Undo; the bar goes when the view model says so.
        function test_undo_bar() {
            var bar = child("undoBar");
            verify(!bar.visible);
            standin.undoText = "Unfollowed vera";
            verify(bar.visible);
            compare(findChild(bar, "noticeText").text, "Unfollowed vera");
            var undo = findChild(bar, "noticeAction");
            compare(undo.text, "Undo");
            verify(child("userArea").height + child("userArea").y <= bar.y + 1);
            mouseClick(undo);
            compare(standin.undoCount, 1);
            verify(!bar.visible);
        }

        // A photo's command answers in the notice bar, which goes by itself.
        function test_photo_notice() {
            var cells = photoCells(1);
            var bar = child("noticeBar");
            verify(!bar.visible);
            cells[0].photo.notice("Address copied");
            verify(bar.visible);
            compare(findChild(bar, "noticeText").text, "Address copied");
            tryCompare(bar, "visible", false, 5000);

            // So does a command from the photo's menu.
            var menu = child("photoMenu");
            mouseClick(cells[0], 60, 60, Qt.RightButton);
            tryCompare(menu, "opened", true);
            menu.close();
            menu.target.notice("The photo has not been downloaded yet.");
            compare(findChild(bar, "noticeText").text, "The photo has not been downloaded yet.");
        }

        // The photo's menu and the left click reach the photo's actions, and only while enabled.
        function test_photo_menu_data() {
            return [
                { tag: "view photo", index: 0, text: "View photo", action: "preview" },
                { tag: "show in folder", index: 1, text: "Show in folder", action: "show" },
                { tag: "copy url", index: 2, text: "Copy url", action: "copy" },
            ];
        }

        function photoCells(count) {
            var user = standin.addUser("photos", count, 2);
            var grid = findChild(entry(), "photoGrid");
            tryCompare(grid, "count", count);
            grid.forceLayout();
            var cells = [];
            for (var i = 0; i < count; ++i)
                cells.push(grid.itemAtIndex(i));
            return cells;
        }

        function test_photo_menu(data) {
            var cells = photoCells(2);
            var menu = child("photoMenu");
            var photo = cells[1].photo;
            mouseClick(cells[1], 60, 60, Qt.RightButton);
            tryCompare(menu, "opened", true);
            compare(menu.target, photo);
            var item = menu.itemAt(data.index);
            compare(item.text, data.text);
            verify(item.enabled);
            mouseClick(item);
            tryCompare(menu, "opened", false);
            compare(photo.triggered, [data.action]);
            compare(cells[0].photo.triggered, []);

            photo.setActionsEnabled(false);
            mouseClick(cells[1], 60, 60, Qt.RightButton);
            tryCompare(menu, "opened", true);
            verify(!item.enabled);
            item.triggered();
            menu.close();
            compare(photo.triggered, [data.action]);
        }

        function test_photo_left_click_previews() {
            var cells = photoCells(2);
            mouseClick(cells[0], 60, 60);
            compare(cells[0].photo.triggered, ["preview"]);
            compare(child("photoMenu").opened, false);

            cells[1].photo.setActionsEnabled(false);
            mouseClick(cells[1], 60, 60);
            compare(cells[1].photo.triggered, []);
        }

        function test_photo_title_bar() {
            var user = standin.addUser("titles", 0, 2);
            user.addPhotos(1, "", true);
            user.addPhotos(1, "Sunset", false);
            var item = entry();
            var grid = findChild(item, "photoGrid");
            tryCompare(grid, "count", 2);
            grid.forceLayout();
            var untitled = grid.itemAtIndex(0);
            var titled = grid.itemAtIndex(1);
            var untitledBar = findChild(untitled, "titleBar");
            var titledBar = findChild(titled, "titleBar");
            verify(findChild(untitled, "newRibbon").visible);
            compare(findChild(untitled, "newRibbonText").text, "NEW");
            verify(!findChild(titled, "newRibbon").visible);

            // The hover moves an untitled photo's bar up as well, and it stays hidden there.
            mouseMove(untitled, 60, 60);
            tryCompare(untitledBar, "y", untitled.height - untitledBar.height);
            verify(!untitledBar.visible);

            compare(titledBar.y, titled.height);
            mouseMove(titled, 60, 60);
            verify(titledBar.visible);
            tryCompare(titledBar, "y", titled.height - titledBar.height);
            // The bar cuts a long caption; the tooltip has all of it.
            tryCompare(titled.captionTip, "visible", true);
            compare(titled.captionTip.text, "Sunset");
        }

        // A cell's picture is asked for at the cell's size in device pixels: the provider
        // hands over the 150 x 120 thumbnail fitted into it.
        function test_cell_picture_at_the_cell_size() {
            var user = standin.addUser("sizes", 0, 2);
            user.addPhotos(1, "", false, "#3366cc");
            var grid = findChild(entry(), "photoGrid");
            tryCompare(grid, "count", 1);
            grid.forceLayout();
            var cell = grid.itemAtIndex(0);
            var picture = cell.children[1];
            tryCompare(picture, "status", Image.Ready);
            var side = cell.width * Screen.devicePixelRatio;
            compare(picture.sourceSize.width, side);
            compare(picture.implicitWidth, side);
            compare(picture.implicitHeight, Math.floor(side * 120 / 150));
        }

        // A caption or a user name holding markup shows it as characters, and the window
        // contacts nobody for it: not the host its <img> names, neither when the row is
        // shown nor when the photo is hovered and its caption slides in.
        function test_site_text_is_plain() {
            var captionPath = "/caption.png";
            var namePath = "/name.png";
            var caption = "<img src=\"" + secondSite.base + captionPath + "\"> <b>Sunset</b>";
            var name = "<img src=\"" + secondSite.base + namePath + "\">";
            var user = standin.addUser(name, 0, 2);
            user.addPhotos(1, caption, false, "#3366cc");
            var item = entry();
            var nameText = findChild(item, "nameText");
            compare(nameText.text, name);
            compare(nameText.textFormat, Text.PlainText);
            verify(nameText.contentWidth > 100); // the tag's characters take room
            var grid = findChild(item, "photoGrid");
            tryCompare(grid, "count", 1);
            grid.forceLayout();
            var cell = grid.itemAtIndex(0);
            var bar = findChild(cell, "titleBar");
            mouseMove(cell, 60, 60);
            tryCompare(bar, "y", cell.height - bar.height);
            var title = bar.children[0];
            compare(title.text, caption);
            compare(title.textFormat, Text.PlainText);
            verify(title.truncated); // the tag's characters fill the bar; "Sunset" alone would not

            // Any fetch the engine had started for the texts came before this one's.
            var sentinel = Qt.createQmlObject("import QtQuick; Image { source: \"" + secondSite.base +
                                              "/sentinel.png\" }", root);
            tryVerify(function() { return secondSite.requests("/sentinel.png") === 1; });
            sentinel.destroy();
            compare(secondSite.requests(captionPath), 0);
            compare(secondSite.requests(namePath), 0);
            compare(secondSite.requests(), 1);
            mouseMove(root, 1, root.height - 1);
        }

        function test_advertisement_without_and_with_banner() {
            var bar = child("adBar");
            var rect = child("adRect");
            var text = child("adText");
            var picture = child("adPicture");
            verify(!bar.visible);

            // Feed text with markup shows literally: its tags take room, nothing is fetched.
            var markup = "<b>Try</b> it<img src=\"http://127.0.0.1:9/x.png\">";
            standin.sendAdvertisement("http://127.0.0.1/ad", markup, "");
            verify(bar.visible);
            verify(text.visible);
            verify(!picture.visible);
            compare(text.text, markup);
            compare(text.textFormat, Text.PlainText);
            var literal = Qt.createQmlObject("import QtQuick; TextMetrics {}", text);
            literal.font = text.font;
            literal.text = markup;
            fuzzyCompare(text.contentWidth, Math.min(literal.advanceWidth, text.width), 2);
            literal.destroy();
            tryCompare(rect, "opacity", 0.85);
            compare(child("userArea").height, doc.height - child("userArea").y - bar.height);
            mouseClick(text);
            compare(standin.advertisementClicks, 1);

            standin.sendAdvertisement("http://127.0.0.1/ad2", "With picture", "#3366cc");
            verify(picture.visible);
            verify(!text.visible);
            compare(picture.source.toString(), "image://banners/banner");
            compare(picture.status, Image.Ready);
            compare(bar.height, picture.height + 8);
            mouseClick(picture);
            compare(standin.advertisementClicks, 2);

            // The next banner has the same id and must still be read again.
            compare(picture.implicitWidth, 468);
            standin.sendAdvertisement("http://127.0.0.1/ad3", "Another", "#cc3333", 300);
            compare(picture.status, Image.Ready);
            compare(picture.implicitWidth, 300);

            mouseClick(child("adClose"));
            verify(!bar.visible);
            tryCompare(rect, "opacity", 0);
            compare(child("userArea").height, doc.height - child("userArea").y);
        }

        function test_update_dialog_answer_data() {
            return [
                { tag: "open site", press: "Open Site", before: false, needUpdate: true },
                { tag: "close", press: "Close", before: true, needUpdate: false },
                { tag: "escape", press: "Escape", before: true, needUpdate: false },
            ];
        }

        function test_update_dialog_answer(data) {
            answerer.answerNext(data.press);
            compare(standin.offerUpdate("New version", data.before), data.needUpdate);
            compare(answerer.text, "New version");
            compare(answerer.caption, "Kestro Glimmet");
            compare(answerer.icon, 1);
            compare(answerer.defaultButton, "Open Site");
            verify(answerer.buttons.indexOf("Open Site") >= 0 && answerer.buttons.indexOf("Close") >= 0);
        }

        function test_message_dialog() {
            var before = answerer.count;
            answerer.answerNext("Escape");
            standin.sendMessage("Hello there");
            compare(answerer.count, before + 1);
            compare(answerer.text, "Hello there");
            compare(answerer.buttons, ["Close"]);
            compare(answerer.icon, 1);
        }

        // Milliseconds from calling `change` to the first change of `item`'s `property`.
        function delayOfFirstChange(item, property, change) {
            var changedAt = 0;
            var note = function() {
                if (changedAt === 0)
                    changedAt = Date.now();
            };
            item[property + "Changed"].connect(note);
            var start = Date.now();
            change();
            tryVerify(function() { return changedAt !== 0; }, 5000, property + " never changed");
            item[property + "Changed"].disconnect(note);
            return changedAt - start;
        }

        function test_busy_overlay_and_empty_hint() {
            var overlay = child("busyOverlay");
            var hint = child("emptyHint");
            tryCompare(overlay, "visible", false);
            verify(hint.visible);
            compare(hint.width, 320);
            // It names the button there is.
            verify(findChild(hint, "hintText").text.indexOf("<b>Follow</b>") >= 0);
            compare(hint.height, doc.height * 0.97);

            // Opacity changes wait 350 ms, then fade: the first step comes no sooner than that.
            var shown = delayOfFirstChange(overlay, "opacity", function() { standin.setState(0); });
            verify(shown >= 200, "the overlay began to show after " + shown + " ms");
            tryCompare(overlay, "opacity", 1);
            var hidden = delayOfFirstChange(overlay, "opacity", function() { standin.setState(1); });
            verify(hidden >= 200, "the overlay began to fade after " + hidden + " ms");
            tryCompare(overlay, "visible", false);

            standin.addUser("someone", 0, 2);
            tryCompare(hint, "visible", false);
        }

        function test_list_keys_scroll() {
            for (var i = 0; i < 8; ++i)
                standin.addUser("user" + i, 6, 2);
            var area = child("userArea");
            var list = child("userList");
            tryCompare(list, "count", 8);
            tryVerify(function() { return list.contentHeight > 8 * 300; }, 5000,
                      "content height " + list.contentHeight + " count " + list.count);
            area.forceActiveFocus();
            keyClick(Qt.Key_Down);
            compare(list.contentY, 72);
            keyClick(Qt.Key_PageDown);
            compare(list.contentY, 72 + list.height);
            var end = list.originY + list.contentHeight - list.height;
            keyClick(Qt.Key_End);
            compare(list.contentY, end);
            keyClick(Qt.Key_PageDown);
            compare(list.contentY, end);
            keyClick(Qt.Key_Home);
            compare(list.contentY, 0);
            keyClick(Qt.Key_Up);
            compare(list.contentY, 0);
        }

        // Tab reaches each row; on a row the keys do what the mouse does, and the arrows
        // choose photos.
        function test_keyboard_on_rows() {
            var third = standin.addUser("third", 2, 2);
            var second = standin.addUser("second", 7, 2);
            var first = standin.addUser("first", 1, 1);
            var list = child("userList");
            tryCompare(list, "count", 3);
            var field = child("queryField");
            field.forceActiveFocus();
            keyClick(Qt.Key_Tab); // past the Follow button, disabled while the field is empty
            verify(child("userArea").activeFocus);
            compare(list.currentIndex, 0);
            verify(findChild(list.currentItem, "rowFocus").visible);
            keyClick(Qt.Key_F5); // loading: nothing to update
            compare(first.triggered, []);
            keyClick(Qt.Key_Tab);
            compare(list.currentIndex, 1);
            verify(!findChild(list.itemAtIndex(0), "rowFocus").visible);
            var row = list.currentItem;
            keyClick(Qt.Key_F5);
            compare(second.triggered, ["update"]);

            var link = findChild(row, "expandLink");
            compare(link.text, "View all 7 photos");
            keyClick(Qt.Key_Return);
            compare(link.text, "Show only latest photos");

            // Arrows choose photos; Down moves by a row of the grid (three columns here).
            keyClick(Qt.Key_Right);
            compare(row.currentPhoto, 0);
            keyClick(Qt.Key_Right);
            keyClick(Qt.Key_Down);
            compare(row.currentPhoto, 4);
            var grid = findChild(row, "photoGrid");
            verify(findChild(grid.itemAtIndex(4), "photoFocus").visible);
            verify(!findChild(row, "rowFocus").visible);
            keyClick(Qt.Key_Return);
            compare(grid.itemAtIndex(4).photo.triggered, ["preview"]);

            var photoMenu = child("photoMenu");
            keyClick(Qt.Key_Menu);
            tryCompare(photoMenu, "opened", true);
            compare(photoMenu.target, grid.itemAtIndex(4).photo);
            photoMenu.close();
            tryCompare(photoMenu, "opened", false);
            child("userArea").forceActiveFocus();

            keyClick(Qt.Key_Escape);
            compare(row.currentPhoto, -1);
            var userMenu = child("userMenu");
            keyClick(Qt.Key_F10, Qt.ShiftModifier);
            tryCompare(userMenu, "opened", true);
            compare(userMenu.target, second);
            userMenu.close();
            tryCompare(userMenu, "opened", false);
            child("userArea").forceActiveFocus();

            keyClick(Qt.Key_Delete);
            compare(second.triggered, ["update", "remove"]);

            keyClick(Qt.Key_Backtab);
            compare(list.currentIndex, 0);
            keyClick(Qt.Key_Tab);
            keyClick(Qt.Key_Tab);
            compare(list.currentIndex, 2);
            keyClick(Qt.Key_Tab); // on out of the list
            verify(!child("userArea").activeFocus);
        }

        // The items named `name` among `parent`'s children that exist now (released ones
        // are hidden until their deletion runs).
        function built(parent, name) {
            var n = 0;
            for (var i = 0; i < parent.children.length; ++i)
                n += parent.children[i].objectName === name && parent.children[i].visible ? 1 : 0;
            return n;
        }

        // Rows, and the cells of an expanded grid, exist only while on screen; a row keeps
        // its expanded grid when it is scrolled away and comes back.
        function test_rows_and_cells_built_on_screen_only() {
            standin.addUser("long", 300, 2); // 100 rows of three cells when expanded
            for (var i = 0; i < 60; ++i)
                standin.addUser("user" + i, 3, 2);
            var list = child("userList");
            tryCompare(list, "count", 61);
            list.forceLayout();
            verify(built(list.contentItem, "userEntry") < 10, built(list.contentItem, "userEntry") + " rows");

            child("userArea").forceActiveFocus();
            keyClick(Qt.Key_End);
            list.forceLayout();
            verify(list.itemAtIndex(0) === null);
            // The latest user is at the top: "long", added first, is the last row.
            var longRow = list.itemAtIndex(60);
            verify(longRow !== null);
            var grid = findChild(longRow, "photoGrid");
            mouseClick(findChild(longRow, "expandLink"));
            tryCompare(grid, "height", 100 * 125);
            list.positionViewAtIndex(60, ListView.Beginning);
            grid.forceLayout();
            var cells = built(grid.contentItem, "photoCell");
            verify(cells > 0 && cells <= 3 * 6, cells + " cells");
            verify(grid.itemAtIndex(299) === null);

            keyClick(Qt.Key_End);
            grid.forceLayout();
            verify(grid.itemAtIndex(299) !== null);
            verify(grid.itemAtIndex(0) === null);
            cells = built(grid.contentItem, "photoCell");
            verify(cells <= 3 * 6, cells + " cells");

            keyClick(Qt.Key_Home);
            list.forceLayout();
            verify(list.itemAtIndex(60) === null);
            keyClick(Qt.Key_End);
            list.forceLayout();
            grid = findChild(list.itemAtIndex(60), "photoGrid");
            compare(grid.height, 100 * 125);
            compare(findChild(list.itemAtIndex(60), "expandLink").text, "Show only latest photos");
        }

        function test_user_menu_follows_state() {
            var user = standin.addUser("menu", 0, 1);
            var item = entry();
            var menu = child("userMenu");
            var name = findChild(item, "nameText");
            mouseClick(name, name.width / 2, name.height / 2, Qt.RightButton);
            tryCompare(menu, "opened", true);
            var first = menu.itemAt(0);
            compare(first.text, "Stop update");
            verify(first.enabled);
            first.triggered();
            compare(user.triggered, ["stop"]);
            menu.close();

            user.setState(3);
            compare(first.text, "Update photos");
            verify(!first.enabled);
            verify(menu.itemAt(1).enabled);
            menu.itemAt(1).triggered();
            compare(user.triggered, ["stop", "remove"]);
        }
    }
}
