<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>QObject</name>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="44"/>
        <source>The list of followed users %1 cannot be read%2. It is left as it is and nothing is written over it, so new photos are not recorded. Mend or move the file, then start the program again.</source>
        <translation>Die Liste der gefolgten Benutzer %1 kann nicht gelesen werden%2. Sie bleibt, wie sie ist, und wird nicht überschrieben; neue Fotos werden daher nicht vermerkt. Reparieren oder verschieben Sie die Datei und starten Sie das Programm dann erneut.</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="44"/>
        <source>Photos could not be recorded in %1%2. Free some disk space or make the folder writable; the program keeps trying.</source>
        <translation>Fotos konnten nicht in %1 vermerkt werden%2. Schaffen Sie Platz auf dem Datenträger oder machen Sie den Ordner beschreibbar; das Programm versucht es weiter.</translation>
    </message>
    <message>
        <location filename="../app/entry.cpp" line="37"/>
        <source>The folder %1 is in use by another program (%2). Close it, then start %3 again.</source>
        <translation>Der Ordner %1 wird von einem anderen Programm verwendet (%2). Schließen Sie es und starten Sie %3 dann erneut.</translation>
    </message>
    <message>
        <location filename="../componentmodel/transform.cpp" line="19"/>
        <source>%1 hour</source>
        <translation>%1 Std.</translation>
    </message>
    <message>
        <location filename="../componentmodel/transform.cpp" line="21"/>
        <source>%1 min</source>
        <translation>%1 Min.</translation>
    </message>
    <message>
        <location filename="../componentmodel/transform.cpp" line="24"/>
        <location filename="../componentmodel/transform.cpp" line="28"/>
        <source>%1 sec</source>
        <translation>%1 Sek.</translation>
    </message>
</context>
<context>
    <name>mainview</name>
    <message>
        <location filename="../qml/mainview.qml" line="33"/>
        <location filename="../qml/mainview.qml" line="38"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="38"/>
        <source>Open Site</source>
        <translation>Website öffnen</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="89"/>
        <source>Enter Instagram username</source>
        <translation>Instagram-Benutzernamen eingeben</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="113"/>
        <source>Follow</source>
        <translation>Folgen</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="115"/>
        <source>Follow Instagram user</source>
        <translation>Instagram-Benutzer folgen</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="340"/>
        <source>Enter &lt;b&gt;Instagram username&lt;/b&gt; to text field above and click &quot;&lt;b&gt;Add&lt;/b&gt;&quot; button. Also you can use url from browser address bar, just paste it, we&apos;ll take care of the rest!</source>
        <translation>Geben Sie den &lt;b&gt;Instagram-Benutzernamen&lt;/b&gt; in das Textfeld oben ein und klicken Sie auf „&lt;b&gt;Folgen&lt;/b&gt;“. Sie können auch die Adresse aus der Adresszeile des Browsers einfügen – um den Rest kümmern wir uns!</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="388"/>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="392"/>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="396"/>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="409"/>
        <location filename="../qml/mainview.qml" line="550"/>
        <source>Stop update</source>
        <translation>Aktualisierung anhalten</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="409"/>
        <location filename="../qml/mainview.qml" line="550"/>
        <source>Update photos</source>
        <translation>Fotos aktualisieren</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="419"/>
        <location filename="../qml/mainview.qml" line="576"/>
        <source>Unfollow</source>
        <translation>Nicht mehr folgen</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="434"/>
        <source>View photo</source>
        <translation>Foto ansehen</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="439"/>
        <source>Show in folder</source>
        <translation>Im Ordner anzeigen</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="444"/>
        <source>Copy url</source>
        <translation>URL kopieren</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="510"/>
        <source>Can&apos;t update photos...</source>
        <translation>Fotos können nicht aktualisiert werden...</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="511"/>
        <source>Updating user photos</source>
        <translation>Fotos des Benutzers werden aktualisiert</translation>
    </message>
    <message numerus="yes">
        <location filename="../qml/mainview.qml" line="634"/>
        <source>View all %n photos</source>
        <translation>
            <numerusform>%n Foto anzeigen</numerusform>
            <numerusform>Alle %n Fotos anzeigen</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="627"/>
        <source>Show only latest photos</source>
        <translation>Nur die neuesten Fotos anzeigen</translation>
    </message>
</context>
<context>
    <name>ViewModel::MainViewModel</name>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="186"/>
        <source>No user was found at this address.</source>
        <translation>Unter dieser Adresse wurde kein Benutzer gefunden.</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="210"/>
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
        <location filename="../viewmodel/userviewmodel.cpp" line="275"/>
        <source>Can&apos;t update photos: %1</source>
        <translation>Fotos können nicht aktualisiert werden: %1</translation>
    </message>
</context>
</TS>
