<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>mainview</name>
    <message>
        <location filename="../qml/mainview.qml" line="31"/>
        <location filename="../qml/mainview.qml" line="36"/>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="36"/>
        <source>Open Site</source>
        <translation>Open Site</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="87"/>
        <source>Enter Instagram username</source>
        <translation>Enter Instagram username</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="111"/>
        <source>Follow</source>
        <translation>Follow</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="113"/>
        <source>Follow Instagram user</source>
        <translation>Follow Instagram user</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="338"/>
        <source>Enter &lt;b&gt;Instagram username&lt;/b&gt; to text field above and click &quot;&lt;b&gt;Add&lt;/b&gt;&quot; button. Also you can use url from browser address bar, just paste it, we&apos;ll take care of the rest!</source>
        <translation>Enter &lt;b&gt;Instagram username&lt;/b&gt; to text field above and click &quot;&lt;b&gt;Add&lt;/b&gt;&quot; button. Also you can use url from browser address bar, just paste it, we&apos;ll take care of the rest!</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="386"/>
        <source>Cut</source>
        <translation>Cut</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="390"/>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="394"/>
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="407"/>
        <location filename="../qml/mainview.qml" line="548"/>
        <source>Stop update</source>
        <translation>Stop update</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="407"/>
        <location filename="../qml/mainview.qml" line="548"/>
        <source>Update photos</source>
        <translation>Update photos</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="417"/>
        <location filename="../qml/mainview.qml" line="574"/>
        <source>Unfollow</source>
        <translation>Unfollow</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="432"/>
        <source>View photo</source>
        <translation>View photo</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="437"/>
        <source>Show in folder</source>
        <translation>Show in folder</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="442"/>
        <source>Copy url</source>
        <translation>Copy url</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="508"/>
        <source>Can&apos;t update photos...</source>
        <translation>Can&apos;t update photos...</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="509"/>
        <source>Updating user photos</source>
        <translation>Updating user photos</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="624"/>
        <source>View all </source>
        <translation>View all </translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="624"/>
        <source> photos</source>
        <translation> photos</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="625"/>
        <source>Show only latest photos</source>
        <translation>Show only latest photos</translation>
    </message>
</context>
</TS>
