<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>mainview</name>
    <message>
        <location filename="../qml/mainview.qml" line="31"/>
        <location filename="../qml/mainview.qml" line="36"/>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="36"/>
        <source>Open Site</source>
        <translation>Открыть сайт</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="87"/>
        <source>Enter Instagram username</source>
        <translation>Введите имя пользователя Instagram</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="111"/>
        <source>Follow</source>
        <translation>Подписаться</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="113"/>
        <source>Follow Instagram user</source>
        <translation>Подписаться на пользователя Instagram</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="338"/>
        <source>Enter &lt;b&gt;Instagram username&lt;/b&gt; to text field above and click &quot;&lt;b&gt;Add&lt;/b&gt;&quot; button. Also you can use url from browser address bar, just paste it, we&apos;ll take care of the rest!</source>
        <translation>Введите &lt;b&gt;имя пользователя Instagram&lt;/b&gt; в текстовое поле выше и нажмите кнопку «&lt;b&gt;Подписаться&lt;/b&gt;». Можно также вставить адрес из адресной строки браузера — об остальном мы позаботимся!</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="386"/>
        <source>Cut</source>
        <translation>Вырезать</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="390"/>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="394"/>
        <source>Paste</source>
        <translation>Вставить</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="407"/>
        <location filename="../qml/mainview.qml" line="548"/>
        <source>Stop update</source>
        <translation>Остановить обновление</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="407"/>
        <location filename="../qml/mainview.qml" line="548"/>
        <source>Update photos</source>
        <translation>Обновить фотографии</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="417"/>
        <location filename="../qml/mainview.qml" line="574"/>
        <source>Unfollow</source>
        <translation>Отписаться</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="432"/>
        <source>View photo</source>
        <translation>Просмотреть фото</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="437"/>
        <source>Show in folder</source>
        <translation>Показать в папке</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="442"/>
        <source>Copy url</source>
        <translation>Копировать адрес</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="508"/>
        <source>Can&apos;t update photos...</source>
        <translation>Не удаётся обновить фотографии...</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="509"/>
        <source>Updating user photos</source>
        <translation>Обновление фотографий пользователя</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="624"/>
        <source>View all </source>
        <translation>Показать все фото (</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="624"/>
        <source> photos</source>
        <translation>)</translation>
    </message>
    <message>
        <location filename="../qml/mainview.qml" line="625"/>
        <source>Show only latest photos</source>
        <translation>Показать только последние фото</translation>
    </message>
</context>
</TS>
