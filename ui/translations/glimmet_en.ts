<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>AdvertisementBar</name>
    <message>
        <location filename="../qml/AdvertisementBar.qml" line="92"/>
        <source>Advertisement</source>
        <translation>Advertisement</translation>
    </message>
    <message>
        <location filename="../qml/AdvertisementBar.qml" line="121"/>
        <source>Close advertisement</source>
        <translation>Close advertisement</translation>
    </message>
</context>
<context>
    <name>PhotoCell</name>
    <message>
        <location filename="../qml/PhotoCell.qml" line="40"/>
        <source>Photo</source>
        <translation>Photo</translation>
    </message>
    <message>
        <location filename="../qml/PhotoCell.qml" line="41"/>
        <location filename="../qml/PhotoCell.qml" line="86"/>
        <source>NEW</source>
        <translation>NEW</translation>
    </message>
</context>
<context>
    <name>PhotoMenu</name>
    <message>
        <location filename="../qml/PhotoMenu.qml" line="21"/>
        <source>View photo</source>
        <translation>View photo</translation>
    </message>
    <message>
        <location filename="../qml/PhotoMenu.qml" line="26"/>
        <source>Show in folder</source>
        <translation>Show in folder</translation>
    </message>
    <message>
        <location filename="../qml/PhotoMenu.qml" line="31"/>
        <source>Copy url</source>
        <translation>Copy url</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="53"/>
        <source>The list of followed users %1 cannot be read%2. It is left as it is and nothing is written over it, so new photos are not recorded. Mend or move the file, then start the program again.</source>
        <translation>The list of followed users %1 cannot be read%2. It is left as it is and nothing is written over it, so new photos are not recorded. Mend or move the file, then start the program again.</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="58"/>
        <source>Photos could not be recorded in %1%2. Free some disk space or make the folder writable; the program keeps trying.</source>
        <translation>Photos could not be recorded in %1%2. Free some disk space or make the folder writable; the program keeps trying.</translation>
    </message>
    <message>
        <location filename="../../app/window_folder.cpp" line="60"/>
        <source>The folder %1 is in use by another program (%2). Close it, then start %3 again.</source>
        <translation>The folder %1 is in use by another program (%2). Close it, then start %3 again.</translation>
    </message>
    <message>
        <location filename="../../app/window_folder.cpp" line="63"/>
        <source>The folder %1 cannot be used (%2). Check that it is yours and writable, then start %3 again.</source>
        <translation>The folder %1 cannot be used (%2). Check that it is yours and writable, then start %3 again.</translation>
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
        <location filename="../qml/UserRow.qml" line="164"/>
        <source>Updating user photos</source>
        <translation>Updating user photos</translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="54"/>
        <source>Can&apos;t update photos...</source>
        <translation>Can&apos;t update photos...</translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="55"/>
        <source>Update stopped</source>
        <translation>Update stopped</translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="211"/>
        <source>Update photos</source>
        <translation>Update photos</translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="211"/>
        <source>Stop update</source>
        <translation>Stop update</translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="238"/>
        <source>Unfollow</source>
        <translation>Unfollow</translation>
    </message>
    <message numerus="yes">
        <location filename="../qml/UserRow.qml" line="330"/>
        <source>View all %n photos</source>
        <translation>
            <numerusform>View %n photo</numerusform>
            <numerusform>View all %n photos</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="330"/>
        <source>Show only latest photos</source>
        <translation>Show only latest photos</translation>
    </message>
</context>
<context>
    <name>brevane::viewmodel::MainViewModel</name>
    <message>
        <location filename="../viewmodel/querycheck.cpp" line="27"/>
        <source>A user name holds only letters, digits, &quot;.&quot; and &quot;_&quot;.</source>
        <translation>A user name holds only letters, digits, &quot;.&quot; and &quot;_&quot;.</translation>
    </message>
    <message>
        <location filename="../viewmodel/querycheck.cpp" line="31"/>
        <source>A user name has at most 30 characters.</source>
        <translation>A user name has at most 30 characters.</translation>
    </message>
    <message>
        <location filename="../viewmodel/querycheck.cpp" line="34"/>
        <source>&quot;.&quot; and &quot;..&quot; are not user names.</source>
        <translation>&quot;.&quot; and &quot;..&quot; are not user names.</translation>
    </message>
    <message>
        <location filename="../viewmodel/querycheck.cpp" line="36"/>
        <source>A user name cannot start with &quot;.&quot;.</source>
        <translation>A user name cannot start with &quot;.&quot;.</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="257"/>
        <source>The changes kept in %1 belong to another copy of the list of followed users (one restored from a backup, or removed), so they were not applied. They are kept there in case you want them.</source>
        <translation>The changes kept in %1 belong to another copy of the list of followed users (one restored from a backup, or removed), so they were not applied. They are kept there in case you want them.</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="337"/>
        <source>Unfollowed %1</source>
        <translation>Unfollowed %1</translation>
    </message>
</context>
<context>
    <name>brevane::viewmodel::PhotoViewModel</name>
    <message>
        <location filename="../viewmodel/photoviewmodel.cpp" line="82"/>
        <source>The photo has not been downloaded yet.</source>
        <translation>The photo has not been downloaded yet.</translation>
    </message>
    <message>
        <location filename="../viewmodel/photoviewmodel.cpp" line="89"/>
        <source>This desktop has no program set to open pictures.</source>
        <translation>This desktop has no program set to open pictures.</translation>
    </message>
    <message>
        <location filename="../viewmodel/photoviewmodel.cpp" line="98"/>
        <source>This desktop has no file manager to show the photo in.</source>
        <translation>This desktop has no file manager to show the photo in.</translation>
    </message>
    <message>
        <location filename="../viewmodel/photoviewmodel.cpp" line="106"/>
        <source>The address could not be copied.</source>
        <translation>The address could not be copied.</translation>
    </message>
    <message>
        <location filename="../viewmodel/photoviewmodel.cpp" line="110"/>
        <source>Address copied</source>
        <translation>Address copied</translation>
    </message>
</context>
<context>
    <name>brevane::viewmodel::UserViewModel</name>
    <message>
        <location filename="../viewmodel/userviewmodel.cpp" line="290"/>
        <source>Some pictures were skipped (%1)</source>
        <translation>Some pictures were skipped (%1)</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="23"/>
        <source>The site could not be reached</source>
        <translation>The site could not be reached</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="25"/>
        <source>The site&apos;s certificate is not trusted</source>
        <translation>The site&apos;s certificate is not trusted</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="27"/>
        <source>No secure connection to the site could be made</source>
        <translation>No secure connection to the site could be made</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="29"/>
        <source>The site answered with an error</source>
        <translation>The site answered with an error</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="31"/>
        <source>The site&apos;s answer was cut short</source>
        <translation>The site&apos;s answer was cut short</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="33"/>
        <source>The address leads where the program does not go</source>
        <translation>The address leads where the program does not go</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="35"/>
        <source>The proxy did not let the program through</source>
        <translation>The proxy did not let the program through</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="52"/>
        <source>The site has no user of this name</source>
        <translation>The site has no user of this name</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="55"/>
        <source>The user&apos;s photos could not be read</source>
        <translation>The user&apos;s photos could not be read</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="58"/>
        <source>The site has no page at this address</source>
        <translation>The site has no page at this address</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="61"/>
        <source>The address could not be read</source>
        <translation>The address could not be read</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="63"/>
        <source>No user was found at this address</source>
        <translation>No user was found at this address</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="65"/>
        <source>This user name cannot be used as a folder name</source>
        <translation>This user name cannot be used as a folder name</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="67"/>
        <source>The user&apos;s folder could not be made</source>
        <translation>The user&apos;s folder could not be made</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="69"/>
        <source>Some photos could not be fetched; the next update tries again</source>
        <translation>Some photos could not be fetched; the next update tries again</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="72"/>
        <source>The photos could not be updated</source>
        <translation>The photos could not be updated</translation>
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
        <location filename="../qml/mainview.qml" line="106"/>
        <source>Enter Instagram username</source>
        <translation>Enter Instagram username</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="109"/>
        <source>Instagram username or address</source>
        <translation>Instagram username or address</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="133"/>
        <source>Follow</source>
        <translation>Follow</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="135"/>
        <source>Follow Instagram user</source>
        <translation>Follow Instagram user</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="314"/>
        <source>Followed users</source>
        <translation>Followed users</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="374"/>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="428"/>
        <source>Enter an &lt;b&gt;Instagram username&lt;/b&gt; in the field above and click &quot;&lt;b&gt;Follow&lt;/b&gt;&quot;. You can also paste an address from the browser&apos;s address bar; we&apos;ll take care of the rest!</source>
        <translation>Enter an &lt;b&gt;Instagram username&lt;/b&gt; in the field above and click &quot;&lt;b&gt;Follow&lt;/b&gt;&quot;. You can also paste an address from the browser&apos;s address bar; we&apos;ll take care of the rest!</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="476"/>
        <source>Cut</source>
        <translation>Cut</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="480"/>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="484"/>
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="49"/>
        <source>Your followed users appear, and Follow works, as soon as it has finished.</source>
        <translation>Your followed users appear, and Follow works, as soon as it has finished.</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="510"/>
        <source>Updating in the background…</source>
        <translation>Updating in the background…</translation>
    </message>
</context>
</TS>
