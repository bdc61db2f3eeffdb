<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>AdvertisementBar</name>
    <message>
        <location filename="../qml/AdvertisementBar.qml" line="92"/>
        <source>Advertisement</source>
        <translation>Реклама</translation>
    </message>
    <message>
        <location filename="../qml/AdvertisementBar.qml" line="121"/>
        <source>Close advertisement</source>
        <translation>Закрыть рекламу</translation>
    </message>
</context>
<context>
    <name>PhotoCell</name>
    <message>
        <location filename="../qml/PhotoCell.qml" line="40"/>
        <source>Photo</source>
        <translation>Фото</translation>
    </message>
    <message>
        <location filename="../qml/PhotoCell.qml" line="41"/>
        <location filename="../qml/PhotoCell.qml" line="86"/>
        <source>NEW</source>
        <translation>НОВОЕ</translation>
    </message>
</context>
<context>
    <name>PhotoMenu</name>
    <message>
        <location filename="../qml/PhotoMenu.qml" line="21"/>
        <source>View photo</source>
        <translation>Просмотреть фото</translation>
    </message>
    <message>
        <location filename="../qml/PhotoMenu.qml" line="26"/>
        <source>Show in folder</source>
        <translation>Показать в папке</translation>
    </message>
    <message>
        <location filename="../qml/PhotoMenu.qml" line="31"/>
        <source>Copy url</source>
        <translation>Копировать адрес</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="53"/>
        <source>The list of followed users %1 cannot be read%2. It is left as it is and nothing is written over it, so new photos are not recorded. Mend or move the file, then start the program again.</source>
        <translation>Список отслеживаемых пользователей %1 не удаётся прочитать%2. Он остаётся как есть и не перезаписывается, поэтому новые фотографии не записываются. Исправьте или переместите файл, затем запустите программу снова.</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="58"/>
        <source>Photos could not be recorded in %1%2. Free some disk space or make the folder writable; the program keeps trying.</source>
        <translation>Не удалось записать фотографии в %1%2. Освободите место на диске или разрешите запись в папку; программа продолжит попытки.</translation>
    </message>
    <message>
        <location filename="../../app/window_folder.cpp" line="60"/>
        <source>The folder %1 is in use by another program (%2). Close it, then start %3 again.</source>
        <translation>Папка %1 используется другой программой (%2). Закройте её и запустите %3 снова.</translation>
    </message>
    <message>
        <location filename="../../app/window_folder.cpp" line="63"/>
        <source>The folder %1 cannot be used (%2). Check that it is yours and writable, then start %3 again.</source>
        <translation>Папку %1 нельзя использовать (%2). Проверьте, что она принадлежит вам и доступна для записи, затем снова запустите %3.</translation>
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
        <location filename="../qml/UserRow.qml" line="164"/>
        <source>Updating user photos</source>
        <translation>Обновление фотографий пользователя</translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="54"/>
        <source>Can&apos;t update photos...</source>
        <translation>Не удаётся обновить фотографии...</translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="55"/>
        <source>Update stopped</source>
        <translation>Обновление остановлено</translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="211"/>
        <source>Update photos</source>
        <translation>Обновить фотографии</translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="211"/>
        <source>Stop update</source>
        <translation>Остановить обновление</translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="238"/>
        <source>Unfollow</source>
        <translation>Отписаться</translation>
    </message>
    <message numerus="yes">
        <location filename="../qml/UserRow.qml" line="330"/>
        <source>View all %n photos</source>
        <translation>
            <numerusform>Показать все %n фотографию</numerusform>
            <numerusform>Показать все %n фотографии</numerusform>
            <numerusform>Показать все %n фотографий</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../qml/UserRow.qml" line="330"/>
        <source>Show only latest photos</source>
        <translation>Показать только последние фото</translation>
    </message>
</context>
<context>
    <name>brevane::viewmodel::MainViewModel</name>
    <message>
        <location filename="../viewmodel/querycheck.cpp" line="27"/>
        <source>A user name holds only letters, digits, &quot;.&quot; and &quot;_&quot;.</source>
        <translation>Имя пользователя состоит только из букв, цифр, «.» и «_».</translation>
    </message>
    <message>
        <location filename="../viewmodel/querycheck.cpp" line="31"/>
        <source>A user name has at most 30 characters.</source>
        <translation>Имя пользователя — не более 30 символов.</translation>
    </message>
    <message>
        <location filename="../viewmodel/querycheck.cpp" line="34"/>
        <source>&quot;.&quot; and &quot;..&quot; are not user names.</source>
        <translation>&quot;.&quot; и &quot;..&quot; не могут быть именами пользователей.</translation>
    </message>
    <message>
        <location filename="../viewmodel/querycheck.cpp" line="36"/>
        <source>A user name cannot start with &quot;.&quot;.</source>
        <translation>Имя пользователя не может начинаться с &quot;.&quot;.</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="257"/>
        <source>The changes kept in %1 belong to another copy of the list of followed users (one restored from a backup, or removed), so they were not applied. They are kept there in case you want them.</source>
        <translation>Изменения в %1 относятся к другой копии списка отслеживаемых пользователей (восстановленной из резервной копии или удалённой), поэтому они не применены. Они сохранены там на случай, если понадобятся.</translation>
    </message>
    <message>
        <location filename="../viewmodel/mainviewmodel.cpp" line="337"/>
        <source>Unfollowed %1</source>
        <translation>Вы отписались: %1</translation>
    </message>
</context>
<context>
    <name>brevane::viewmodel::PhotoViewModel</name>
    <message>
        <location filename="../viewmodel/photoviewmodel.cpp" line="82"/>
        <source>The photo has not been downloaded yet.</source>
        <translation>Фото ещё не загружено.</translation>
    </message>
    <message>
        <location filename="../viewmodel/photoviewmodel.cpp" line="89"/>
        <source>This desktop has no program set to open pictures.</source>
        <translation>На этом рабочем столе нет программы для открытия изображений.</translation>
    </message>
    <message>
        <location filename="../viewmodel/photoviewmodel.cpp" line="98"/>
        <source>This desktop has no file manager to show the photo in.</source>
        <translation>На этом рабочем столе нет файлового менеджера, чтобы показать фото.</translation>
    </message>
    <message>
        <location filename="../viewmodel/photoviewmodel.cpp" line="106"/>
        <source>The address could not be copied.</source>
        <translation>Не удалось скопировать адрес.</translation>
    </message>
    <message>
        <location filename="../viewmodel/photoviewmodel.cpp" line="110"/>
        <source>Address copied</source>
        <translation>Адрес скопирован</translation>
    </message>
</context>
<context>
    <name>brevane::viewmodel::UserViewModel</name>
    <message>
        <location filename="../viewmodel/userviewmodel.cpp" line="290"/>
        <source>Some pictures were skipped (%1)</source>
        <translation>Некоторые снимки пропущены (%1)</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="23"/>
        <source>The site could not be reached</source>
        <translation>Сайт недоступен</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="25"/>
        <source>The site&apos;s certificate is not trusted</source>
        <translation>Сертификат сайта не вызывает доверия</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="27"/>
        <source>No secure connection to the site could be made</source>
        <translation>Не удалось установить защищённое соединение с сайтом</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="29"/>
        <source>The site answered with an error</source>
        <translation>Сайт ответил ошибкой</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="31"/>
        <source>The site&apos;s answer was cut short</source>
        <translation>Ответ сайта оборвался</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="33"/>
        <source>The address leads where the program does not go</source>
        <translation>Адрес ведёт туда, куда программа не обращается</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="35"/>
        <source>The proxy did not let the program through</source>
        <translation>Прокси-сервер не пропустил программу</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="52"/>
        <source>The site has no user of this name</source>
        <translation>На сайте нет пользователя с таким именем</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="55"/>
        <source>The user&apos;s photos could not be read</source>
        <translation>Не удалось прочитать фото пользователя</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="58"/>
        <source>The site has no page at this address</source>
        <translation>На сайте нет страницы по этому адресу</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="61"/>
        <source>The address could not be read</source>
        <translation>Не удалось открыть адрес</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="63"/>
        <source>No user was found at this address</source>
        <translation>По этому адресу пользователь не найден</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="65"/>
        <source>This user name cannot be used as a folder name</source>
        <translation>Это имя пользователя нельзя использовать как имя папки</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="67"/>
        <source>The user&apos;s folder could not be made</source>
        <translation>Не удалось создать папку пользователя</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="69"/>
        <source>Some photos could not be fetched; the next update tries again</source>
        <translation>Некоторые фото не загрузились; следующее обновление попробует снова</translation>
    </message>
    <message>
        <location filename="../viewmodel/failureline.cpp" line="72"/>
        <source>The photos could not be updated</source>
        <translation>Не удалось обновить фото</translation>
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
        <location filename="../qml/mainview.qml" line="106"/>
        <source>Enter Instagram username</source>
        <translation>Введите имя пользователя Instagram</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="109"/>
        <source>Instagram username or address</source>
        <translation>Имя пользователя Instagram или адрес</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="133"/>
        <source>Follow</source>
        <translation>Подписаться</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="135"/>
        <source>Follow Instagram user</source>
        <translation>Подписаться на пользователя Instagram</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="314"/>
        <source>Followed users</source>
        <translation>Ваши подписки</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="374"/>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="428"/>
        <source>Enter an &lt;b&gt;Instagram username&lt;/b&gt; in the field above and click &quot;&lt;b&gt;Follow&lt;/b&gt;&quot;. You can also paste an address from the browser&apos;s address bar; we&apos;ll take care of the rest!</source>
        <translation>Введите &lt;b&gt;имя пользователя Instagram&lt;/b&gt; в поле выше и нажмите «&lt;b&gt;Подписаться&lt;/b&gt;». Можно также вставить адрес из адресной строки браузера — остальное мы сделаем сами!</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="476"/>
        <source>Cut</source>
        <translation>Вырезать</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="480"/>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="484"/>
        <source>Paste</source>
        <translation>Вставить</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="49"/>
        <source>Your followed users appear, and Follow works, as soon as it has finished.</source>
        <translation>Ваши подписки появятся, а кнопка «Подписаться» заработает, как только обновление завершится.</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="510"/>
        <source>Updating in the background…</source>
        <translation>Обновление в фоне…</translation>
    </message>
</context>
</TS>
