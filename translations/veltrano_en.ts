<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Veltrano</name>
    <message>
        <location filename="../app/model/SignIn.cpp" line="73"/>
        <source>Apple sign-in is unavailable right now.</source>
        <translation>Apple sign-in is unavailable right now.</translation>
    </message>
    <message>
        <location filename="../core/service/APIError.cpp" line="24"/>
        <source>Can't reach Corvanta. Check your internet connection.</source>
        <translation>Can't reach Corvanta. Check your internet connection.</translation>
    </message>
    <message>
        <location filename="../core/screens/SettingsFlow.cpp" line="109"/>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location filename="../app/service/UploadService.cpp" line="203"/>
        <source>Corvanta already has a different ride with this ID. It stays on this computer.</source>
        <translation>Corvanta already has a different ride with this ID. It stays on this computer.</translation>
    </message>
    <message>
        <location filename="../core/service/APIError.cpp" line="26"/>
        <source>Corvanta sent something this app can't read. Try updating the app.</source>
        <translation>Corvanta sent something this app can't read. Try updating the app.</translation>
    </message>
    <message>
        <location filename="../core/screens/SettingsFlow.cpp" line="114"/>
        <source>Couldn't delete your account</source>
        <translation>Couldn't delete your account</translation>
    </message>
    <message>
        <location filename="../app/model/RideLifecycle.cpp" line="136"/>
        <source>Couldn't load this ride. Check your connection and try again.</source>
        <translation>Couldn't load this ride. Check your connection and try again.</translation>
    </message>
    <message>
        <location filename="../app/ride/RideClose.cpp" line="22"/>
        <source>Couldn't save the ride file: %1</source>
        <translation>Couldn't save the ride file: %1</translation>
    </message>
    <message>
        <location filename="../app/ride/RideSession.cpp" line="201"/>
        <source>Couldn't save the ride on this computer: %1</source>
        <translation>Couldn't save the ride on this computer: %1</translation>
    </message>
    <message>
        <location filename="../app/service/UploadService.cpp" line="77"/>
        <source>Couldn't save the upload list: %1</source>
        <translation>Couldn't save the upload list: %1</translation>
    </message>
    <message>
        <location filename="../app/model/Startup.cpp" line="124"/>
        <source>Couldn't save your sign-in to the keyring.</source>
        <translation>Couldn't save your sign-in to the keyring.</translation>
    </message>
    <message>
        <location filename="../core/ride/Hotkeys.cpp" line="78"/>
        <source>Ctrl+Alt+</source>
        <translation>Ctrl+Alt+</translation>
    </message>
    <message>
        <location filename="../core/ride/Hotkeys.cpp" line="78"/>
        <source>Ctrl+Alt+Super+</source>
        <translation>Ctrl+Alt+Super+</translation>
    </message>
    <message>
        <location filename="../core/screens/SettingsFlow.cpp" line="104"/>
        <source>Delete account</source>
        <translation>Delete account</translation>
    </message>
    <message>
        <location filename="../core/screens/SettingsFlow.cpp" line="73"/>
        <source>Delete your Corvanta account?</source>
        <translation>Delete your Corvanta account?</translation>
    </message>
    <message>
        <location filename="../app/model/RideLifecycle.cpp" line="108"/>
        <source>Free ride</source>
        <translation>Free ride</translation>
    </message>
    <message>
        <location filename="../app/model/SignIn.cpp" line="50"/>
        <source>Google sign-in is unavailable right now.</source>
        <translation>Google sign-in is unavailable right now.</translation>
    </message>
    <message>
        <location filename="../app/model/AccountDeletion.cpp" line="98"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../core/service/APIError.cpp" line="21"/>
        <source>Open ZORV on your phone or at %1 to accept the terms. Your ride stays on this computer until then.</source>
        <translation>Open ZORV on your phone or at %1 to accept the terms. Your ride stays on this computer until then.</translation>
    </message>
    <message>
        <location filename="../core/service/APIError.cpp" line="19"/>
        <source>Please sign in again.</source>
        <translation>Please sign in again.</translation>
    </message>
    <message>
        <location filename="../core/screens/SettingsFlow.cpp" line="136"/>
        <source>Please try again or contact support.</source>
        <translation>Please try again or contact support.</translation>
    </message>
    <message>
        <location filename="../core/screens/SettingsFlow.cpp" line="86"/>
        <source>Rides not uploaded yet: %1. Deleting the account loses them.</source>
        <translation>Rides not uploaded yet: %1. Deleting the account loses them.</translation>
    </message>
    <message>
        <location filename="../app/model/RideLifecycle.cpp" line="94"/>
        <source>Sign in to start a ride.</source>
        <translation>Sign in to start a ride.</translation>
    </message>
    <message>
        <location filename="../app/model/SignIn.cpp" line="95"/>
        <source>Sign-in failed. Please try again.</source>
        <translation>Sign-in failed. Please try again.</translation>
    </message>
    <message>
        <location filename="../core/service/APIError.cpp" line="10"/>
        <source>Something went wrong. Try again.</source>
        <translation>Something went wrong. Try again.</translation>
    </message>
    <message>
        <location filename="../app/model/SignIn.cpp" line="32"/>
        <source>That email and password don't match a Corvanta account.</source>
        <translation>That email and password don't match a Corvanta account.</translation>
    </message>
    <message>
        <location filename="../app/service/UploadService.cpp" line="151"/>
        <source>The ride file is missing on this computer.</source>
        <translation>The ride file is missing on this computer.</translation>
    </message>
    <message>
        <location filename="../app/platform/LoopbackListener.cpp" line="86"/>
        <source>This page is not part of the sign-in.</source>
        <translation>This page is not part of the sign-in.</translation>
    </message>
    <message>
        <location filename="../app/service/UploadService.cpp" line="205"/>
        <source>This ride file is too large to upload (over 2 MB). It stays on this computer.</source>
        <translation>This ride file is too large to upload (over 2 MB). It stays on this computer.</translation>
    </message>
    <message>
        <location filename="../app/bluetooth/BluetoothDelegate.cpp" line="113"/>
        <source>Unnamed device</source>
        <translation>Unnamed device</translation>
    </message>
    <message>
        <location filename="../app/platform/LoopbackListener.cpp" line="118"/>
        <source>You can close this page and return to Veltrano.</source>
        <translation>You can close this page and return to Veltrano.</translation>
    </message>
    <message>
        <location filename="../core/screens/SettingsFlow.cpp" line="78"/>
        <source>Your Corvanta account and its data on every device are deleted within 30 days. This disconnects Garmin and Strava and removes you from any coach or team.</source>
        <translation>Your Corvanta account and its data on every device are deleted within 30 days. This disconnects Garmin and Strava and removes you from any coach or team.</translation>
    </message>
    <message>
        <location filename="../core/screens/SettingsFlow.cpp" line="123"/>
        <source>Your session expired. Sign in again, then delete your account.</source>
        <translation>Your session expired. Sign in again, then delete your account.</translation>
    </message>
</context>
</TS>
