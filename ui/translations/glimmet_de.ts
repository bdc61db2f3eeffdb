<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>AdvertisementBar</name>
    <message>
        <location filename="../qml/AdvertisementBar.qml" line="92"/>
        <source>Advertisement</source>
        <translation>Werbung</translation>
    </message>
    <message>
        <location filename="../qml/AdvertisementBar.qml" line="121"/>
        <source>Close advertisement</source>
        <translation>Werbung schließen</translation>
    </message>
</context>
<context>
    <name>PhotoCell</name>
    <message>
        <location filename="../qml/PhotoCell.qml" line="40"/>
        <source>Photo</source>
        <translation>Foto</translation>
    </message>
    <message>
        <location filename="../qml/PhotoCell.qml" line="41"/>
        <location filename="../qml/PhotoCell.qml" line="86"/>
        <source>NEW</source>
        <translation>NEU</translation>
    </message>
</context>
<context>
    <name>PhotoMenu</name>
    <message>
        <location filename="../qml/PhotoMenu.qml" line="21"/>
        <source>View photo</source>
        <translation>Foto ansehen</translation>
    </message>
    <message>
        <location filename="../qml/PhotoMenu.qml" line="26"/>
        <source>Show in folder</source>
        <translation>Im Ordner anzeigen</translation>
    </message>
    <message>
        <location filename="../qml/PhotoMenu.qml" line="31"/>
        <source>Copy url</source>
        <translation>URL kopieren</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="53"/>
        <source>The list of followed users %1 cannot be read%2. It is left as it is and nothing is written over it, so new photos are not recorded. Mend or move the file, then start the program again.</source>
        <translation>Die Liste der gefolgten Benutzer %1 kann nicht gelesen werden%2. Sie bleibt, wie sie ist, und wird nicht überschrieben; neue Fotos werden daher nicht vermerkt. Reparieren oder verschieben Sie die Datei und starten Sie das Programm dann erneut.</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="58"/>
        <source>Photos could not be recorded in %1%2. Free some disk space or make the folder writable; the program keeps trying.</source>
        <translation>Fotos konnten nicht in %1 vermerkt werden%2. Schaffen Sie Platz auf dem Datenträger oder machen Sie den Ordner beschreibbar; das Programm versucht es weiter.</translation>
    </message>
    <message>
        <location filename="../../app/window_folder.cpp" line="60"/>
        <source>The folder %1 is in use by another program (%2). Close it, then start %3 again.</source>
        <translation>Der Ordner %1 wird von einem anderen Programm verwendet (%2). Schließen Sie es und starten Sie %3 dann erneut.</translation>
    </message>
    <message>
        <location filename="../../app/window_folder.cpp" line="63"/>
        <source>The folder %1 cannot be used (%2). Check that it is yours and writable, then start %3 again.</source>
        <translation>Der Ordner %1 kann nicht verwendet werden (%2). Prüfen Sie, ob er Ihnen gehört und beschreibbar ist, und starten Sie %3 dann erneut.</translation>
    </message>
    <message>
        <location filename="../toolkit/transform.cpp" line="21"/>
        <source>%1 hour</source>
        <translation>%1 Std.</translation>
    </message>
    <message>
        <location filename="../toolkit/transform.cpp" line="23"/>
        <source>%1 min</source>
        <translation>%1 Min.</translation>
    </message>
    <message>
        <location filename="../toolkit/transform.cpp" line="26"/>
        <location filename="../toolkit/transform.cpp" line="30"/>
        <source>%1 sec</source>
        <translation>%1 Sek.</translation>
    </message>
</context>
<context>
    <name>UserMenu</name>
    <message>
        <location filename="../qml/UserMenu.qml" line="15"/>
        <source>Stop update</source>
        <translation>Aktualisierung anhalten</translation>
    </message>
    <message>
        <location filename="../qml/UserMenu.qml" line="15"/>
        <source>Update photos</source>
        <translation>Fotos aktualisieren</translation>
    </message>
    <message>
        <location filename="../qml/UserMenu.qml" line="25"/>
        <source>Unfollow</source>
        <translation>Nicht mehr folgen</translation>
    </message>
</context>
<context>
    <name>UserRow</name>
    <message>
        <location filename="../qml/UserRow.qml" line="164"/>
        <source>Updating user photos</source>
        <translation>Fotos des Benutzers werden aktualisiert</translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="54"/>
        <source>Can&apos;t update photos...</source>
        <translation>Fotos können nicht aktualisiert werden...</translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="55"/>
        <source>Update stopped</source>
        <translation>Aktualisierung angehalten</translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="211"/>
        <source>Update photos</source>
        <translation>Fotos aktualisieren</translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="211"/>
        <source>Stop update</source>
        <translation>Aktualisierung anhalten</translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="238"/>
        <source>Unfollow</source>
        <translation>Nicht mehr folgen</translation>
    </message>
    <message numerus="yes">
        <location filename="../qml/UserRow.qml" line="330"/>
        <source>View all %n photos</source>
        <translation>
            <numerusform>%n Foto anzeigen</numerusform>
            <numerusform>Alle %n Fotos anzeigen</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="330"/>
        <source>Show only latest photos</source>
        <translation>Nur die neuesten Fotos anzeigen</translation>
    </message>
</context>
<context>
    <name>brevane::viewmodel::MainViewModel</name>
    <message>
        <location filename="../viewmodel/querycheck.cpp" line="27"/>
        <source>A user name holds only letters, digits, &quot;.&quot; and &quot;_&quot;.</source>
        <translation>Ein Benutzername besteht nur aus Buchstaben, Ziffern, &quot;.&quot; und &quot;_&quot;.</translation>
    </message>
    <message>
        <location filename="../viewmodel/querycheck.cpp" line="31"/>
        <source>A user name has at most 30 characters.</source>
        <translation>Ein Benutzername hat höchstens 30 Zeichen.</translation>
    </message>
    <message>
        <location filename="../viewmodel/querycheck.cpp" line="34"/>
        <source>&quot;.&quot; and &quot;..&quot; are not user names.</source>
        <translation>&quot;.&quot; und &quot;..&quot; sind keine Benutzernamen.</translation>
    </message>
    <message>
        <location filename="../viewmodel/querycheck.cpp" line="36"/>
        <source>A user name cannot start with &quot;.&quot;.</source>
        <translation>Ein Benutzername darf nicht mit &quot;.&quot; beginnen.</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="257"/>
        <source>The changes kept in %1 belong to another copy of the list of followed users (one restored from a backup, or removed), so they were not applied. They are kept there in case you want them.</source>
        <translation>Die in %1 gespeicherten Änderungen gehören zu einer anderen Kopie der Liste gefolgter Benutzer (aus einer Sicherung wiederhergestellt oder entfernt) und wurden daher nicht übernommen. Sie bleiben dort erhalten, falls Sie sie brauchen.</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="337"/>
        <source>Unfollowed %1</source>
        <translation>Nicht mehr gefolgt: %1</translation>
    </message>
</context>
<context>
    <name>brevane::viewmodel::PhotoViewModel</name>
    <message>
        <location filename="../viewmodel/photoviewmodel.cpp" line="82"/>
        <source>The photo has not been downloaded yet.</source>
        <translation>Das Foto ist noch nicht heruntergeladen.</translation>
    </message>
    <message>
        <location filename="../viewmodel/photoviewmodel.cpp" line="89"/>
        <source>This desktop has no program set to open pictures.</source>
        <translation>Auf diesem Desktop ist kein Programm zum Öffnen von Bildern eingerichtet.</translation>
    </message>
    <message>
        <location filename="../viewmodel/photoviewmodel.cpp" line="98"/>
        <source>This desktop has no file manager to show the photo in.</source>
        <translation>Auf diesem Desktop gibt es keinen Dateimanager, der das Foto zeigen kann.</translation>
    </message>
    <message>
        <location filename="../viewmodel/photoviewmodel.cpp" line="106"/>
        <source>The address could not be copied.</source>
        <translation>Die Adresse konnte nicht kopiert werden.</translation>
    </message>
    <message>
        <location filename="../viewmodel/photoviewmodel.cpp" line="110"/>
        <source>Address copied</source>
        <translation>Adresse kopiert</translation>
    </message>
</context>
<context>
    <name>brevane::viewmodel::UserViewModel</name>
    <message>
        <location filename="../viewmodel/userviewmodel.cpp" line="290"/>
        <source>Some pictures were skipped (%1)</source>
        <translation>Einige Bilder wurden übersprungen (%1)</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="23"/>
        <source>The site could not be reached</source>
        <translation>Die Seite ist nicht erreichbar</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="25"/>
        <source>The site&apos;s certificate is not trusted</source>
        <translation>Dem Zertifikat der Seite wird nicht vertraut</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="27"/>
        <source>No secure connection to the site could be made</source>
        <translation>Keine sichere Verbindung zur Seite möglich</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="29"/>
        <source>The site answered with an error</source>
        <translation>Die Seite hat mit einem Fehler geantwortet</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="31"/>
        <source>The site&apos;s answer was cut short</source>
        <translation>Die Antwort der Seite brach ab</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="33"/>
        <source>The address leads where the program does not go</source>
        <translation>Die Adresse führt an einen Ort, den das Programm nicht aufruft</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="35"/>
        <source>The proxy did not let the program through</source>
        <translation>Der Proxy hat das Programm nicht durchgelassen</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="52"/>
        <source>The site has no user of this name</source>
        <translation>Die Seite hat keinen Benutzer dieses Namens</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="55"/>
        <source>The user&apos;s photos could not be read</source>
        <translation>Die Fotos des Benutzers konnten nicht gelesen werden</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="58"/>
        <source>The site has no page at this address</source>
        <translation>Unter dieser Adresse hat die Seite keine Seite</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="61"/>
        <source>The address could not be read</source>
        <translation>Die Adresse konnte nicht gelesen werden</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="63"/>
        <source>No user was found at this address</source>
        <translation>Unter dieser Adresse wurde kein Benutzer gefunden</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="65"/>
        <source>This user name cannot be used as a folder name</source>
        <translation>Dieser Benutzername taugt nicht als Ordnername</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="67"/>
        <source>The user&apos;s folder could not be made</source>
        <translation>Der Ordner des Benutzers konnte nicht angelegt werden</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="69"/>
        <source>Some photos could not be fetched; the next update tries again</source>
        <translation>Einige Fotos konnten nicht geholt werden; die nächste Aktualisierung versucht es erneut</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="72"/>
        <source>The photos could not be updated</source>
        <translation>Die Fotos konnten nicht aktualisiert werden</translation>
    </message>
</context>
<context>
    <name>mainview</name>
    <message>
        <location filename="../qml/mainview.qml" line="36"/>
        <location filename="../qml/mainview.qml" line="41"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="41"/>
        <source>Open Site</source>
        <translation>Website öffnen</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="106"/>
        <source>Enter Instagram username</source>
        <translation>Instagram-Benutzernamen eingeben</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="109"/>
        <source>Instagram username or address</source>
        <translation>Instagram-Benutzername oder Adresse</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="133"/>
        <source>Follow</source>
        <translation>Folgen</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="135"/>
        <source>Follow Instagram user</source>
        <translation>Instagram-Benutzer folgen</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="314"/>
        <source>Followed users</source>
        <translation>Gefolgte Benutzer</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="374"/>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="428"/>
        <source>Enter an &lt;b&gt;Instagram username&lt;/b&gt; in the field above and click &quot;&lt;b&gt;Follow&lt;/b&gt;&quot;. You can also paste an address from the browser&apos;s address bar; we&apos;ll take care of the rest!</source>
        <translation>Geben Sie oben einen &lt;b&gt;Instagram-Benutzernamen&lt;/b&gt; ein und klicken Sie auf „&lt;b&gt;Folgen&lt;/b&gt;“. Sie können auch eine Adresse aus der Adressleiste des Browsers einfügen – um den Rest kümmern wir uns!</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="476"/>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="480"/>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="484"/>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="49"/>
        <source>Your followed users appear, and Follow works, as soon as it has finished.</source>
        <translation>Ihre gefolgten Benutzer erscheinen, und „Folgen“ funktioniert, sobald die Aktualisierung abgeschlossen ist.</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="510"/>
        <source>Updating in the background…</source>
        <translation>Wird im Hintergrund aktualisiert…</translation>
    </message>
</context>
</TS>
