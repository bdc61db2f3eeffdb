<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>PhotoMenu</name>
    <message>
        <location filename="../qml/PhotoMenu.qml" line="13"/>
        <source>View photo</source>
        <translation>View photo</translation>
    </message>
    <message>
        <location filename="../qml/PhotoMenu.qml" line="18"/>
        <source>Show in folder</source>
        <translation>Show in folder</translation>
    </message>
    <message>
        <location filename="../qml/PhotoMenu.qml" line="23"/>
        <source>Copy url</source>
        <translation>Copy url</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="68"/>
        <source>The list of followed users %1 cannot be read%2. It is left as it is and nothing is written over it, so new photos are not recorded. Mend or move the file, then start the program again.</source>
        <translation>The list of followed users %1 cannot be read%2. It is left as it is and nothing is written over it, so new photos are not recorded. Mend or move the file, then start the program again.</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="73"/>
        <source>Photos could not be recorded in %1%2. Free some disk space or make the folder writable; the program keeps trying.</source>
        <translation>Photos could not be recorded in %1%2. Free some disk space or make the folder writable; the program keeps trying.</translation>
    </message>
    <message>
        <location filename="../../app/entry.cpp" line="41"/>
        <source>The folder %1 is in use by another program (%2). Close it, then start %3 again.</source>
        <translation>The folder %1 is in use by another program (%2). Close it, then start %3 again.</translation>
    </message>
    <message>
        <location filename="../toolkit/transform.cpp" line="21"/>
        <source>%1 hour</source>
        <translation>%1 hour</translation>
    </message>
    <message>
        <location filename="../toolkit/transform.cpp" line="23"/>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <location filename="../toolkit/transform.cpp" line="26"/>
        <location filename="../toolkit/transform.cpp" line="30"/>
        <source>%1 sec</source>
        <translation>%1 sec</translation>
    </message>
</context>
<context>
    <name>UserMenu</name>
    <message>
        <location filename="../qml/UserMenu.qml" line="15"/>
        <source>Stop update</source>
        <translation>Stop update</translation>
    </message>
    <message>
        <location filename="../qml/UserMenu.qml" line="15"/>
        <source>Update photos</source>
        <translation>Update photos</translation>
    </message>
    <message>
        <location filename="../qml/UserMenu.qml" line="25"/>
        <source>Unfollow</source>
        <translation>Unfollow</translation>
    </message>
</context>
<context>
    <name>UserRow</name>
    <message>
        <location filename="../qml/UserRow.qml" line="87"/>
        <source>Updating user photos</source>
        <translation>Updating user photos</translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="88"/>
        <source>Can&apos;t update photos...</source>
        <translation>Can&apos;t update photos...</translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="125"/>
        <source>Update photos</source>
        <translation>Update photos</translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="125"/>
        <source>Stop update</source>
        <translation>Stop update</translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="152"/>
        <source>Unfollow</source>
        <translation>Unfollow</translation>
    </message>
    <message numerus="yes">
        <location filename="../qml/UserRow.qml" line="209"/>
        <source>View all %n photos</source>
        <translation>
            <numerusform>View %n photo</numerusform>
            <numerusform>View all %n photos</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="209"/>
        <source>Show only latest photos</source>
        <translation>Show only latest photos</translation>
    </message>
</context>
<context>
    <name>ViewModel::MainViewModel</name>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="208"/>
        <source>No user was found at this address.</source>
        <translation>No user was found at this address.</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="209"/>
        <source>The address could not be read: %1</source>
        <translation>The address could not be read: %1</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="43"/>
        <source>&quot;.&quot; and &quot;..&quot; are not user names.</source>
        <translation>&quot;.&quot; and &quot;..&quot; are not user names.</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="45"/>
        <source>A user name cannot start with &quot;.&quot;.</source>
        <translation>A user name cannot start with &quot;.&quot;.</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="47"/>
        <source>A user name cannot contain &quot;/&quot; or &quot;\&quot;.</source>
        <translation>A user name cannot contain &quot;/&quot; or &quot;\&quot;.</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="49"/>
        <source>A user name cannot contain control characters.</source>
        <translation>A user name cannot contain control characters.</translation>
    </message>
</context>
<context>
    <name>ViewModel::UserViewModel</name>
    <message>
        <location filename="../viewmodel/userviewmodel.cpp" line="270"/>
        <source>Can&apos;t update photos: %1</source>
        <translation>Can&apos;t update photos: %1</translation>
    </message>
</context>
<context>
    <name>mainview</name>
    <message>
        <location filename="../qml/mainview.qml" line="36"/>
        <location filename="../qml/mainview.qml" line="41"/>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="41"/>
        <source>Open Site</source>
        <translation>Open Site</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="80"/>
        <source>Enter Instagram username</source>
        <translation>Enter Instagram username</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="104"/>
        <source>Follow</source>
        <translation>Follow</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="106"/>
        <source>Follow Instagram user</source>
        <translation>Follow Instagram user</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="253"/>
        <source>Enter &lt;b&gt;Instagram username&lt;/b&gt; to text field above and click &quot;&lt;b&gt;Add&lt;/b&gt;&quot; button. Also you can use url from browser address bar, just paste it, we&apos;ll take care of the rest!</source>
        <translation>Enter &lt;b&gt;Instagram username&lt;/b&gt; to text field above and click &quot;&lt;b&gt;Add&lt;/b&gt;&quot; button. Also you can use url from browser address bar, just paste it, we&apos;ll take care of the rest!</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="301"/>
        <source>Cut</source>
        <translation>Cut</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="305"/>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="309"/>
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
</context>
</TS>
