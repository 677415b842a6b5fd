<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Veltrano</name>
    <message>
        <location filename="../app/platform/LoopbackListener.cpp" line="86"/>
        <source>This page is not part of the sign-in.</source>
        <translation>This page is not part of the sign-in.</translation>
    </message>
    <message>
        <location filename="../app/platform/LoopbackListener.cpp" line="118"/>
        <source>You can close this page and return to Veltrano.</source>
        <translation>You can close this page and return to Veltrano.</translation>
    </message>
</context>
</TS>
