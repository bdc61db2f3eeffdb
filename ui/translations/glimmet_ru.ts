<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>PhotoMenu</name>
    <message>
        <location filename="../qml/PhotoMenu.qml" line="13"/>
        <source>View photo</source>
        <translation>Просмотреть фото</translation>
    </message>
    <message>
        <location filename="../qml/PhotoMenu.qml" line="18"/>
        <source>Show in folder</source>
        <translation>Показать в папке</translation>
    </message>
    <message>
        <location filename="../qml/PhotoMenu.qml" line="23"/>
        <source>Copy url</source>
        <translation>Копировать адрес</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="68"/>
        <source>The list of followed users %1 cannot be read%2. It is left as it is and nothing is written over it, so new photos are not recorded. Mend or move the file, then start the program again.</source>
        <translation>Список отслеживаемых пользователей %1 не удаётся прочитать%2. Он остаётся как есть и не перезаписывается, поэтому новые фотографии не записываются. Исправьте или переместите файл, затем запустите программу снова.</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="73"/>
        <source>Photos could not be recorded in %1%2. Free some disk space or make the folder writable; the program keeps trying.</source>
        <translation>Не удалось записать фотографии в %1%2. Освободите место на диске или разрешите запись в папку; программа продолжит попытки.</translation>
    </message>
    <message>
        <location filename="../../app/entry.cpp" line="41"/>
        <source>The folder %1 is in use by another program (%2). Close it, then start %3 again.</source>
        <translation>Папка %1 используется другой программой (%2). Закройте её и запустите %3 снова.</translation>
    </message>
    <message>
        <location filename="../toolkit/transform.cpp" line="21"/>
        <source>%1 hour</source>
        <translation>%1 ч</translation>
    </message>
    <message>
        <location filename="../toolkit/transform.cpp" line="23"/>
        <source>%1 min</source>
        <translation>%1 мин</translation>
    </message>
    <message>
        <location filename="../toolkit/transform.cpp" line="26"/>
        <location filename="../toolkit/transform.cpp" line="30"/>
        <source>%1 sec</source>
        <translation>%1 с</translation>
    </message>
</context>
<context>
    <name>UserMenu</name>
    <message>
        <location filename="../qml/UserMenu.qml" line="15"/>
        <source>Stop update</source>
        <translation>Остановить обновление</translation>
    </message>
    <message>
        <location filename="../qml/UserMenu.qml" line="15"/>
        <source>Update photos</source>
        <translation>Обновить фотографии</translation>
    </message>
    <message>
        <location filename="../qml/UserMenu.qml" line="25"/>
        <source>Unfollow</source>
        <translation>Отписаться</translation>
    </message>
</context>
<context>
    <name>UserRow</name>
    <message>
        <location filename="../qml/UserRow.qml" line="87"/>
        <source>Updating user photos</source>
        <translation>Обновление фотографий пользователя</translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="88"/>
        <source>Can&apos;t update photos...</source>
        <translation>Не удаётся обновить фотографии...</translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="125"/>
        <source>Update photos</source>
        <translation>Обновить фотографии</translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="125"/>
        <source>Stop update</source>
        <translation>Остановить обновление</translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="152"/>
        <source>Unfollow</source>
        <translation>Отписаться</translation>
    </message>
    <message numerus="yes">
        <location filename="../qml/UserRow.qml" line="209"/>
        <source>View all %n photos</source>
        <translation>
            <numerusform>Показать все %n фотографию</numerusform>
            <numerusform>Показать все %n фотографии</numerusform>
            <numerusform>Показать все %n фотографий</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="209"/>
        <source>Show only latest photos</source>
        <translation>Показать только последние фото</translation>
    </message>
</context>
<context>
    <name>ViewModel::MainViewModel</name>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="208"/>
        <source>No user was found at this address.</source>
        <translation>По этому адресу пользователь не найден.</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="209"/>
        <source>The address could not be read: %1</source>
        <translation>Не удалось прочитать адрес: %1</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="43"/>
        <source>&quot;.&quot; and &quot;..&quot; are not user names.</source>
        <translation>&quot;.&quot; и &quot;..&quot; не могут быть именами пользователей.</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="45"/>
        <source>A user name cannot start with &quot;.&quot;.</source>
        <translation>Имя пользователя не может начинаться с &quot;.&quot;.</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="47"/>
        <source>A user name cannot contain &quot;/&quot; or &quot;\&quot;.</source>
        <translation>Имя пользователя не может содержать &quot;/&quot; или &quot;\&quot;.</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="49"/>
        <source>A user name cannot contain control characters.</source>
        <translation>Имя пользователя не может содержать управляющие символы.</translation>
    </message>
</context>
<context>
    <name>ViewModel::UserViewModel</name>
    <message>
        <location filename="../viewmodel/userviewmodel.cpp" line="270"/>
        <source>Can&apos;t update photos: %1</source>
        <translation>Не удаётся обновить фотографии: %1</translation>
    </message>
</context>
<context>
    <name>mainview</name>
    <message>
        <location filename="../qml/mainview.qml" line="36"/>
        <location filename="../qml/mainview.qml" line="41"/>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="41"/>
        <source>Open Site</source>
        <translation>Открыть сайт</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="80"/>
        <source>Enter Instagram username</source>
        <translation>Введите имя пользователя Instagram</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="104"/>
        <source>Follow</source>
        <translation>Подписаться</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="106"/>
        <source>Follow Instagram user</source>
        <translation>Подписаться на пользователя Instagram</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="253"/>
        <source>Enter &lt;b&gt;Instagram username&lt;/b&gt; to text field above and click &quot;&lt;b&gt;Add&lt;/b&gt;&quot; button. Also you can use url from browser address bar, just paste it, we&apos;ll take care of the rest!</source>
        <translation>Введите &lt;b&gt;имя пользователя Instagram&lt;/b&gt; в текстовое поле выше и нажмите кнопку «&lt;b&gt;Подписаться&lt;/b&gt;». Можно также вставить адрес из адресной строки браузера — об остальном мы позаботимся!</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="301"/>
        <source>Cut</source>
        <translation>Вырезать</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="305"/>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="309"/>
        <source>Paste</source>
        <translation>Вставить</translation>
    </message>
</context>
</TS>
