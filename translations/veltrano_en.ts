<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Veltrano</name>
    <message>
        <location filename="../core/screens/BatteryText.cpp" line="51"/>
        <source>%1 d ago</source>
        <translation>%1 d ago</translation>
    </message>
    <message>
        <location filename="../core/screens/BatteryText.cpp" line="16"/>
        <source>%1 days ago</source>
        <translation>%1 days ago</translation>
    </message>
    <message>
        <location filename="../core/screens/BatteryText.cpp" line="49"/>
        <source>%1 h ago</source>
        <translation>%1 h ago</translation>
    </message>
    <message>
        <location filename="../core/screens/BatteryText.cpp" line="14"/>
        <source>%1 hours ago</source>
        <translation>%1 hours ago</translation>
    </message>
    <message>
        <location filename="../core/screens/BatteryText.cpp" line="47"/>
        <source>%1 min ago</source>
        <translation>%1 min ago</translation>
    </message>
    <message>
        <location filename="../core/screens/BatteryText.cpp" line="12"/>
        <source>%1 minutes ago</source>
        <translation>%1 minutes ago</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="88"/>
        <source>%1 stopped at %2. Pick up where you left off?</source>
        <translation>%1 stopped at %2. Pick up where you left off?</translation>
    </message>
    <message>
        <location filename="../core/screens/BatteryText.cpp" line="16"/>
        <source>1 day ago</source>
        <translation>1 day ago</translation>
    </message>
    <message>
        <location filename="../core/screens/BatteryText.cpp" line="14"/>
        <source>1 hour ago</source>
        <translation>1 hour ago</translation>
    </message>
    <message>
        <location filename="../core/screens/BatteryText.cpp" line="12"/>
        <source>1 minute ago</source>
        <translation>1 minute ago</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="31"/>
        <source>Allow Veltrano to use Bluetooth in Settings › Bluetooth, then Retry.</source>
        <translation>Allow Veltrano to use Bluetooth in Settings › Bluetooth, then Retry.</translation>
    </message>
    <message>
        <location filename="../app/model/SignIn.cpp" line="73"/>
        <source>Apple sign-in is unavailable right now.</source>
        <translation>Apple sign-in is unavailable right now.</translation>
    </message>
    <message>
        <location filename="../core/screens/BatteryText.cpp" line="60"/>
        <source>Battery read %1</source>
        <translation>Battery read %1</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="17"/>
        <source>Bluetooth is off</source>
        <translation>Bluetooth is off</translation>
    </message>
    <message>
        <location filename="../core/service/APIError.cpp" line="24"/>
        <source>Can't reach Corvanta. Check your internet connection.</source>
        <translation>Can't reach Corvanta. Check your internet connection.</translation>
    </message>
    <message>
        <location filename="../core/screens/SettingsFlow.cpp" line="213"/>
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
        <location filename="../core/screens/SettingsFlow.cpp" line="218"/>
        <source>Couldn't delete your account</source>
        <translation>Couldn't delete your account</translation>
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
        <location filename="../core/screens/SettingsFlow.cpp" line="208"/>
        <source>Delete account</source>
        <translation>Delete account</translation>
    </message>
    <message>
        <location filename="../core/screens/SettingsFlow.cpp" line="177"/>
        <source>Delete your Corvanta account?</source>
        <translation>Delete your Corvanta account?</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="149"/>
        <source>Do your FTP test for watt targets</source>
        <translation>Do your FTP test for watt targets</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="134"/>
        <source>ERG unavailable</source>
        <translation>ERG unavailable</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="99"/>
        <source>End ride</source>
        <translation>End ride</translation>
    </message>
    <message>
        <location filename="../app/model/SignIn.cpp" line="50"/>
        <source>Google sign-in is unavailable right now.</source>
        <translation>Google sign-in is unavailable right now.</translation>
    </message>
    <message>
        <location filename="../core/screens/BatteryText.cpp" line="62"/>
        <source>Last read %1</source>
        <translation>Last read %1</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="143"/>
        <source>No heart-rate strap</source>
        <translation>No heart-rate strap</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="132"/>
        <source>No trainer yet</source>
        <translation>No trainer yet</translation>
    </message>
    <message>
        <location filename="../app/model/AccountDeletion.cpp" line="98"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="36"/>
        <source>Open Settings</source>
        <translation>Open Settings</translation>
    </message>
    <message>
        <location filename="../core/service/APIError.cpp" line="21"/>
        <source>Open ZORV on your phone or at %1 to accept the terms. Your ride stays on this computer until then.</source>
        <translation>Open ZORV on your phone or at %1 to accept the terms. Your ride stays on this computer until then.</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="46"/>
        <source>Open your desktop's Bluetooth settings.</source>
        <translation>Open your desktop's Bluetooth settings.</translation>
    </message>
    <message>
        <location filename="../core/service/APIError.cpp" line="19"/>
        <source>Please sign in again.</source>
        <translation>Please sign in again.</translation>
    </message>
    <message>
        <location filename="../core/screens/SettingsFlow.cpp" line="240"/>
        <source>Please try again or contact support.</source>
        <translation>Please try again or contact support.</translation>
    </message>
    <message>
        <location filename="../core/screens/BatteryText.cpp" line="83"/>
        <source>Power meter battery %1 percent, critically low.</source>
        <translation>Power meter battery %1 percent, critically low.</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="94"/>
        <source>Resume ride (paused %1 min)</source>
        <translation>Resume ride (paused %1 min)</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="41"/>
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <location filename="../core/screens/SettingsFlow.cpp" line="190"/>
        <source>Rides not uploaded yet: %1. Deleting the account loses them.</source>
        <translation>Rides not uploaded yet: %1. Deleting the account loses them.</translation>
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
        <location filename="../core/screens/BatteryText.cpp" line="81"/>
        <source>Strap battery %1 percent, critically low.</source>
        <translation>Strap battery %1 percent, critically low.</translation>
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
        <location filename="../core/screens/AccountTexts.cpp" line="27"/>
        <source>This computer has no Bluetooth Low Energy, which smart trainers need.</source>
        <translation>This computer has no Bluetooth Low Energy, which smart trainers need.</translation>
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
        <location filename="../core/screens/BatteryText.cpp" line="84"/>
        <source>Trainer battery %1 percent, critically low.</source>
        <translation>Trainer battery %1 percent, critically low.</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="25"/>
        <source>Turn Bluetooth on in Settings › Bluetooth, then Retry.</source>
        <translation>Turn Bluetooth on in Settings › Bluetooth, then Retry.</translation>
    </message>
    <message>
        <location filename="../app/bluetooth/BluetoothDelegate.cpp" line="113"/>
        <source>Unnamed device</source>
        <translation>Unnamed device</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="18"/>
        <source>Veltrano needs Bluetooth</source>
        <translation>Veltrano needs Bluetooth</translation>
    </message>
    <message>
        <location filename="../app/platform/LoopbackListener.cpp" line="118"/>
        <source>You can close this page and return to Veltrano.</source>
        <translation>You can close this page and return to Veltrano.</translation>
    </message>
    <message>
        <location filename="../core/screens/SettingsFlow.cpp" line="182"/>
        <source>Your Corvanta account and its data on every device are deleted within 30 days. This disconnects Garmin and Strava and removes you from any coach or team.</source>
        <translation>Your Corvanta account and its data on every device are deleted within 30 days. This disconnects Garmin and Strava and removes you from any coach or team.</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="83"/>
        <source>Your ride stopped</source>
        <translation>Your ride stopped</translation>
    </message>
    <message>
        <location filename="../core/screens/SettingsFlow.cpp" line="227"/>
        <source>Your session expired. Sign in again, then delete your account.</source>
        <translation>Your session expired. Sign in again, then delete your account.</translation>
    </message>
    <message>
        <location filename="../core/screens/BatteryText.cpp" line="28"/>
        <source>battery %1 percent</source>
        <translation>battery %1 percent</translation>
    </message>
    <message>
        <location filename="../core/screens/BatteryText.cpp" line="34"/>
        <source>battery %1 percent, charging</source>
        <translation>battery %1 percent, charging</translation>
    </message>
    <message>
        <location filename="../core/screens/BatteryText.cpp" line="32"/>
        <source>battery %1 percent, critically low</source>
        <translation>battery %1 percent, critically low</translation>
    </message>
    <message>
        <location filename="../core/screens/BatteryText.cpp" line="30"/>
        <source>battery %1 percent, low</source>
        <translation>battery %1 percent, low</translation>
    </message>
    <message>
        <location filename="../core/screens/BatteryText.cpp" line="36"/>
        <source>battery %1 percent, read %2</source>
        <translation>battery %1 percent, read %2</translation>
    </message>
    <message>
        <location filename="../core/screens/BatteryText.cpp" line="71"/>
        <source>battery read %1</source>
        <translation>battery read %1</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="150"/>
        <source>from your Corvanta profile</source>
        <translation>from your Corvanta profile</translation>
    </message>
    <message>
        <location filename="../core/screens/BatteryText.cpp" line="38"/>
        <source>last battery %1 percent, %2</source>
        <translation>last battery %1 percent, %2</translation>
    </message>
    <message>
        <location filename="../core/screens/BatteryText.cpp" line="73"/>
        <source>last read %1</source>
        <translation>last read %1</translation>
    </message>
</context>
</TS>
