<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>PhotoMenu</name>
    <message>
        <location filename="../qml/PhotoMenu.qml" line="13"/>
        <source>View photo</source>
        <translation>Foto ansehen</translation>
    </message>
    <message>
        <location filename="../qml/PhotoMenu.qml" line="18"/>
        <source>Show in folder</source>
        <translation>Im Ordner anzeigen</translation>
    </message>
    <message>
        <location filename="../qml/PhotoMenu.qml" line="23"/>
        <source>Copy url</source>
        <translation>URL kopieren</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="68"/>
        <source>The list of followed users %1 cannot be read%2. It is left as it is and nothing is written over it, so new photos are not recorded. Mend or move the file, then start the program again.</source>
        <translation>Die Liste der gefolgten Benutzer %1 kann nicht gelesen werden%2. Sie bleibt, wie sie ist, und wird nicht überschrieben; neue Fotos werden daher nicht vermerkt. Reparieren oder verschieben Sie die Datei und starten Sie das Programm dann erneut.</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="73"/>
        <source>Photos could not be recorded in %1%2. Free some disk space or make the folder writable; the program keeps trying.</source>
        <translation>Fotos konnten nicht in %1 vermerkt werden%2. Schaffen Sie Platz auf dem Datenträger oder machen Sie den Ordner beschreibbar; das Programm versucht es weiter.</translation>
    </message>
    <message>
        <location filename="../../app/entry.cpp" line="41"/>
        <source>The folder %1 is in use by another program (%2). Close it, then start %3 again.</source>
        <translation>Der Ordner %1 wird von einem anderen Programm verwendet (%2). Schließen Sie es und starten Sie %3 dann erneut.</translation>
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
        <location filename="../qml/UserRow.qml" line="87"/>
        <source>Updating user photos</source>
        <translation>Fotos des Benutzers werden aktualisiert</translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="88"/>
        <source>Can&apos;t update photos...</source>
        <translation>Fotos können nicht aktualisiert werden...</translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="125"/>
        <source>Update photos</source>
        <translation>Fotos aktualisieren</translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="125"/>
        <source>Stop update</source>
        <translation>Aktualisierung anhalten</translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="152"/>
        <source>Unfollow</source>
        <translation>Nicht mehr folgen</translation>
    </message>
    <message numerus="yes">
        <location filename="../qml/UserRow.qml" line="209"/>
        <source>View all %n photos</source>
        <translation>
            <numerusform>%n Foto anzeigen</numerusform>
            <numerusform>Alle %n Fotos anzeigen</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="209"/>
        <source>Show only latest photos</source>
        <translation>Nur die neuesten Fotos anzeigen</translation>
    </message>
</context>
<context>
    <name>ViewModel::MainViewModel</name>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="208"/>
        <source>No user was found at this address.</source>
        <translation>Unter dieser Adresse wurde kein Benutzer gefunden.</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="209"/>
        <source>The address could not be read: %1</source>
        <translation>Die Adresse konnte nicht gelesen werden: %1</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="43"/>
        <source>&quot;.&quot; and &quot;..&quot; are not user names.</source>
        <translation>&quot;.&quot; und &quot;..&quot; sind keine Benutzernamen.</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="45"/>
        <source>A user name cannot start with &quot;.&quot;.</source>
        <translation>Ein Benutzername darf nicht mit &quot;.&quot; beginnen.</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="47"/>
        <source>A user name cannot contain &quot;/&quot; or &quot;\&quot;.</source>
        <translation>Ein Benutzername darf weder &quot;/&quot; noch &quot;\&quot; enthalten.</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="49"/>
        <source>A user name cannot contain control characters.</source>
        <translation>Ein Benutzername darf keine Steuerzeichen enthalten.</translation>
    </message>
</context>
<context>
    <name>ViewModel::UserViewModel</name>
    <message>
        <location filename="../viewmodel/userviewmodel.cpp" line="270"/>
        <source>Can&apos;t update photos: %1</source>
        <translation>Fotos können nicht aktualisiert werden: %1</translation>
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
        <location filename="../qml/mainview.qml" line="80"/>
        <source>Enter Instagram username</source>
        <translation>Instagram-Benutzernamen eingeben</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="104"/>
        <source>Follow</source>
        <translation>Folgen</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="106"/>
        <source>Follow Instagram user</source>
        <translation>Instagram-Benutzer folgen</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="253"/>
        <source>Enter &lt;b&gt;Instagram username&lt;/b&gt; to text field above and click &quot;&lt;b&gt;Add&lt;/b&gt;&quot; button. Also you can use url from browser address bar, just paste it, we&apos;ll take care of the rest!</source>
        <translation>Geben Sie den &lt;b&gt;Instagram-Benutzernamen&lt;/b&gt; in das Textfeld oben ein und klicken Sie auf „&lt;b&gt;Folgen&lt;/b&gt;“. Sie können auch die Adresse aus der Adresszeile des Browsers einfügen – um den Rest kümmern wir uns!</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="301"/>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="305"/>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="309"/>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
</context>
</TS>
