<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>mainview</name>
    <message>
        <location filename="../qml/mainview.qml" line="31"/>
        <location filename="../qml/mainview.qml" line="36"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="36"/>
        <source>Open Site</source>
        <translation>Website öffnen</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="87"/>
        <source>Enter Instagram username</source>
        <translation>Instagram-Benutzernamen eingeben</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="111"/>
        <source>Follow</source>
        <translation>Folgen</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="113"/>
        <source>Follow Instagram user</source>
        <translation>Instagram-Benutzer folgen</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="338"/>
        <source>Enter &lt;b&gt;Instagram username&lt;/b&gt; to text field above and click &quot;&lt;b&gt;Add&lt;/b&gt;&quot; button. Also you can use url from browser address bar, just paste it, we&apos;ll take care of the rest!</source>
        <translation>Geben Sie den &lt;b&gt;Instagram-Benutzernamen&lt;/b&gt; in das Textfeld oben ein und klicken Sie auf „&lt;b&gt;Folgen&lt;/b&gt;“. Sie können auch die Adresse aus der Adresszeile des Browsers einfügen – um den Rest kümmern wir uns!</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="386"/>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="390"/>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="394"/>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="407"/>
        <location filename="../qml/mainview.qml" line="548"/>
        <source>Stop update</source>
        <translation>Aktualisierung anhalten</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="407"/>
        <location filename="../qml/mainview.qml" line="548"/>
        <source>Update photos</source>
        <translation>Fotos aktualisieren</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="417"/>
        <location filename="../qml/mainview.qml" line="574"/>
        <source>Unfollow</source>
        <translation>Nicht mehr folgen</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="432"/>
        <source>View photo</source>
        <translation>Foto ansehen</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="437"/>
        <source>Show in folder</source>
        <translation>Im Ordner anzeigen</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="442"/>
        <source>Copy url</source>
        <translation>URL kopieren</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="508"/>
        <source>Can&apos;t update photos...</source>
        <translation>Fotos können nicht aktualisiert werden...</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="509"/>
        <source>Updating user photos</source>
        <translation>Fotos des Benutzers werden aktualisiert</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="624"/>
        <source>View all </source>
        <translation>Alle </translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="624"/>
        <source> photos</source>
        <translation> Fotos anzeigen</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="625"/>
        <source>Show only latest photos</source>
        <translation>Nur die neuesten Fotos anzeigen</translation>
    </message>
</context>
</TS>
