<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context><name>fixture</name><message><source>Follow</source><translation>Folgen</translation></message></context>
</TS>
