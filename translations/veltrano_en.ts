<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Veltrano</name>
    <message>
        <location filename="../app/APIError.cpp" line="24"/>
        <source>Can't reach Corvanta. Check your internet connection.</source>
        <translation>Can't reach Corvanta. Check your internet connection.</translation>
    </message>
    <message>
        <location filename="../app/UploadService.cpp" line="218"/>
        <source>Corvanta already has a different ride with this ID. It stays on this computer.</source>
        <translation>Corvanta already has a different ride with this ID. It stays on this computer.</translation>
    </message>
    <message>
        <location filename="../app/APIError.cpp" line="26"/>
        <source>Corvanta sent something this app can't read. Try updating the app.</source>
        <translation>Corvanta sent something this app can't read. Try updating the app.</translation>
    </message>
    <message>
        <location filename="../app/UploadService.cpp" line="95"/>
        <source>Couldn't save the upload list: %1</source>
        <translation>Couldn't save the upload list: %1</translation>
    </message>
    <message>
        <location filename="../app/APIError.cpp" line="21"/>
        <source>Open ZORV on your phone or at %1 to accept the terms. Your ride stays on this computer until then.</source>
        <translation>Open ZORV on your phone or at %1 to accept the terms. Your ride stays on this computer until then.</translation>
    </message>
    <message>
        <location filename="../app/APIError.cpp" line="19"/>
        <source>Please sign in again.</source>
        <translation>Please sign in again.</translation>
    </message>
    <message>
        <location filename="../app/APIError.cpp" line="10"/>
        <source>Something went wrong. Try again.</source>
        <translation>Something went wrong. Try again.</translation>
    </message>
    <message>
        <location filename="../app/UploadService.cpp" line="166"/>
        <source>The ride file is missing on this computer.</source>
        <translation>The ride file is missing on this computer.</translation>
    </message>
    <message>
        <location filename="../app/platform/LoopbackListener.cpp" line="86"/>
        <source>This page is not part of the sign-in.</source>
        <translation>This page is not part of the sign-in.</translation>
    </message>
    <message>
        <location filename="../app/UploadService.cpp" line="220"/>
        <source>This ride file is too large to upload (over 2 MB). It stays on this computer.</source>
        <translation>This ride file is too large to upload (over 2 MB). It stays on this computer.</translation>
    </message>
    <message>
        <location filename="../app/BluetoothDelegate.cpp" line="113"/>
        <source>Unnamed device</source>
        <translation>Unnamed device</translation>
    </message>
    <message>
        <location filename="../app/platform/LoopbackListener.cpp" line="118"/>
        <source>You can close this page and return to Veltrano.</source>
        <translation>You can close this page and return to Veltrano.</translation>
    </message>
</context>
</TS>
