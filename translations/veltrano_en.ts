<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Veltrano</name>
    <message>
        <location filename="../core/ride/RideText.cpp" line="30"/>
        <source>%1 %2 of %3</source>
        <translation>%1 %2 of %3</translation>
    </message>
    <message>
        <location filename="../core/screens/Formats.cpp" line="203"/>
        <source>%1 at %2</source>
        <translation>%1 at %2</translation>
    </message>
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
        <location filename="../core/screens/Formats.cpp" line="40"/>
        <source>%1 h %2 min</source>
        <translation>%1 h %2 min</translation>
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
        <location filename="../core/ride/RideText.cpp" line="27"/>
        <source>%1 in %2</source>
        <translation>%1 in %2</translation>
    </message>
    <message>
        <location filename="../app/screens/battery/BatteryNudgeRow.cpp" line="72"/>
        <source>%1 is at %2. It may drop out mid-ride.</source>
        <translation>%1 is at %2. It may drop out mid-ride.</translation>
    </message>
    <message>
        <location filename="../core/ride/RideSpoken.cpp" line="55"/>
        <source>%1 left</source>
        <translation>%1 left</translation>
    </message>
    <message>
        <location filename="../core/screens/Formats.cpp" line="39"/>
        <source>%1 min</source>
        <translation>%1 min</translation>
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
        <location filename="../core/ride/RideText.cpp" line="34"/>
        <source>%1 · %2 of %3 done</source>
        <translation>%1 · %2 of %3 done</translation>
    </message>
    <message>
        <location filename="../core/ride/RideText.cpp" line="82"/>
        <source>%1 · %2Space to resume</source>
        <translation>%1 · %2Space to resume</translation>
    </message>
    <message>
        <location filename="../core/ride/RideText.cpp" line="77"/>
        <source>%1 · pedal to resume</source>
        <translation>%1 · pedal to resume</translation>
    </message>
    <message numerus="yes">
        <location filename="../core/ride/RideSpoken.cpp" line="38"/>
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n hour</numerusform>
            <numerusform>%n hours</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../core/ride/RideSpoken.cpp" line="40"/>
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../core/ride/RideSpoken.cpp" line="43"/>
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n second</numerusform>
            <numerusform>%n seconds</numerusform>
        </translation>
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
        <location filename="../app/screens/account/SettingsView.cpp" line="267"/>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="25"/>
        <source>About Veltrano</source>
        <translation>About Veltrano</translation>
    </message>
    <message>
        <location filename="../app/screens/account/SettingsView.cpp" line="303"/>
        <source>Account</source>
        <translation>Account</translation>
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
        <location filename="../app/screens/account/AccountParts.cpp" line="225"/>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <location filename="../core/screens/BatteryText.cpp" line="60"/>
        <source>Battery read %1</source>
        <translation>Battery read %1</translation>
    </message>
    <message>
        <location filename="../core/screens/RideCards.cpp" line="26"/>
        <source>Bike</source>
        <translation>Bike</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="17"/>
        <source>Bluetooth is off</source>
        <translation>Bluetooth is off</translation>
    </message>
    <message>
        <location filename="../core/ride/RideSpoken.cpp" line="70"/>
        <source>Cadence</source>
        <translation>Cadence</translation>
    </message>
    <message>
        <location filename="../core/ride/RideSpoken.cpp" line="79"/>
        <source>Cadence low</source>
        <translation>Cadence low</translation>
    </message>
    <message>
        <location filename="../core/ride/RideSpoken.cpp" line="71"/>
        <source>Cadence, %1 r p m</source>
        <translation>Cadence, %1 r p m</translation>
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
        <location filename="../app/screens/account/SettingsView.cpp" line="119"/>
        <source>Connected</source>
        <translation>Connected</translation>
    </message>
    <message>
        <location filename="../app/screens/account/SettingsView.cpp" line="115"/>
        <source>Connecting…</source>
        <translation>Connecting…</translation>
    </message>
    <message>
        <location filename="../app/screens/account/SocialButtons.cpp" line="44"/>
        <source>Continue with Apple</source>
        <translation>Continue with Apple</translation>
    </message>
    <message>
        <location filename="../app/screens/account/SocialButtons.cpp" line="37"/>
        <source>Continue with Google</source>
        <translation>Continue with Google</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="32"/>
        <source>Copy</source>
        <translation>Copy</translation>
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
        <location filename="../app/screens/account/WelcomeView.cpp" line="144"/>
        <source>Corvanta starts from the opposite idea: training is everything you do. Sleep, stress and the effort nobody planned all count, and they are counted, so the plan bends around your life instead of your life bending around the plan.</source>
        <translation>Corvanta starts from the opposite idea: training is everything you do. Sleep, stress and the effort nobody planned all count, and they are counted, so the plan bends around your life instead of your life bending around the plan.</translation>
    </message>
    <message>
        <location filename="../core/screens/SettingsFlow.cpp" line="218"/>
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
        <location filename="../app/model/Startup.cpp" line="130"/>
        <source>Couldn't save your sign-in to the keyring.</source>
        <translation>Couldn't save your sign-in to the keyring.</translation>
    </message>
    <message>
        <location filename="../app/screens/account/WelcomeView.cpp" line="165"/>
        <source>Create a free account with email</source>
        <translation>Create a free account with email</translation>
    </message>
    <message>
        <location filename="../app/screens/account/SignInView.cpp" line="194"/>
        <source>Create account</source>
        <translation>Create account</translation>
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
        <location filename="../core/screens/MenuState.cpp" line="31"/>
        <source>Cut</source>
        <translation>Cut</translation>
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
        <location filename="../app/screens/account/SettingsView.cpp" line="255"/>
        <source>Devices</source>
        <translation>Devices</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="41"/>
        <source>Devices…</source>
        <translation>Devices…</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="149"/>
        <source>Do your FTP test for watt targets</source>
        <translation>Do your FTP test for watt targets</translation>
    </message>
    <message>
        <location filename="../core/ride/RideKeyHints.cpp" line="44"/>
        <source>ERG</source>
        <translation>ERG</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="39"/>
        <source>ERG off</source>
        <translation>ERG off</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="160"/>
        <source>ERG on</source>
        <translation>ERG on</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="134"/>
        <source>ERG unavailable</source>
        <translation>ERG unavailable</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="60"/>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <location filename="../app/screens/account/SettingsView.cpp" line="273"/>
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="99"/>
        <source>End ride</source>
        <translation>End ride</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutPick.cpp" line="139"/>
        <source>Endurance</source>
        <translation>Endurance</translation>
    </message>
    <message>
        <location filename="../app/screens/account/WelcomeView.cpp" line="140"/>
        <source>Every training plan I followed treated me like a machine that only existed during workouts. It never saw the short nights, or the long hike on a rest day, and it kept prescribing while I kept breaking down.</source>
        <translation>Every training plan I followed treated me like a machine that only existed during workouts. It never saw the short nights, or the long hike on a rest day, and it kept prescribing while I kept breaking down.</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutPick.cpp" line="121"/>
        <source>Extra ride</source>
        <translation>Extra ride</translation>
    </message>
    <message>
        <location filename="../app/screens/account/SettingsView.cpp" line="248"/>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="59"/>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <location filename="../app/screens/account/SignInView.cpp" line="154"/>
        <source>Forgot password?</source>
        <translation>Forgot password?</translation>
    </message>
    <message>
        <location filename="../core/ride/RideText.cpp" line="37"/>
        <source>Free ride</source>
        <translation>Free ride</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="15"/>
        <source>Full-Width Strip</source>
        <translation>Full-Width Strip</translation>
    </message>
    <message>
        <location filename="../app/screens/account/WelcomeView.cpp" line="158"/>
        <source>Get started free</source>
        <translation>Get started free</translation>
    </message>
    <message>
        <location filename="../app/model/SignIn.cpp" line="50"/>
        <source>Google sign-in is unavailable right now.</source>
        <translation>Google sign-in is unavailable right now.</translation>
    </message>
    <message>
        <location filename="../core/ride/RideSpoken.cpp" line="87"/>
        <source>Heart rate</source>
        <translation>Heart rate</translation>
    </message>
    <message>
        <location filename="../core/ride/RideSpoken.cpp" line="90"/>
        <source>Heart rate, %1 beats per minute</source>
        <translation>Heart rate, %1 beats per minute</translation>
    </message>
    <message>
        <location filename="../app/screens/account/SettingsView.cpp" line="236"/>
        <source>Heart-rate strap</source>
        <translation>Heart-rate strap</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="27"/>
        <source>Hide Veltrano</source>
        <translation>Hide Veltrano</translation>
    </message>
    <message>
        <location filename="../app/screens/account/WelcomeView.cpp" line="174"/>
        <source>I already have an account</source>
        <translation>I already have an account</translation>
    </message>
    <message>
        <location filename="../core/ride/RideSpoken.cpp" line="62"/>
        <source>Intensity %1</source>
        <translation>Intensity %1</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="38"/>
        <source>Intensity down</source>
        <translation>Intensity down</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="37"/>
        <source>Intensity up</source>
        <translation>Intensity up</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="46"/>
        <source>Keep Ride Window on Top</source>
        <translation>Keep Ride Window on Top</translation>
    </message>
    <message>
        <location filename="../core/screens/BatteryText.cpp" line="62"/>
        <source>Last read %1</source>
        <translation>Last read %1</translation>
    </message>
    <message>
        <location filename="../app/screens/battery/BatteryMark.cpp" line="69"/>
        <source>Low</source>
        <translation>Low</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="16"/>
        <source>Mini Strip</source>
        <translation>Mini Strip</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="48"/>
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="29"/>
        <source>New Ride</source>
        <translation>New Ride</translation>
    </message>
    <message>
        <location filename="../app/screens/account/SignInView.cpp" line="193"/>
        <source>New to Corvanta?</source>
        <translation>New to Corvanta?</translation>
    </message>
    <message>
        <location filename="../core/ride/RideText.cpp" line="69"/>
        <source>Next %1 W</source>
        <translation>Next %1 W</translation>
    </message>
    <message>
        <location filename="../core/ride/RideText.cpp" line="48"/>
        <source>Next: %1</source>
        <translation>Next: %1</translation>
    </message>
    <message>
        <location filename="../core/ride/RideText.cpp" line="50"/>
        <source>Next: %1 W</source>
        <translation>Next: %1 W</translation>
    </message>
    <message>
        <location filename="../core/ride/RideText.cpp" line="46"/>
        <source>Next: %1 at %2 W</source>
        <translation>Next: %1 at %2 W</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="143"/>
        <source>No heart-rate strap</source>
        <translation>No heart-rate strap</translation>
    </message>
    <message>
        <location filename="../core/ride/RideSpoken.cpp" line="70"/>
        <source>No reading</source>
        <translation>No reading</translation>
    </message>
    <message>
        <location filename="../core/ride/RideSpoken.cpp" line="87"/>
        <source>No strap connected</source>
        <translation>No strap connected</translation>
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
        <location filename="../core/ride/RideText.cpp" line="95"/>
        <source>On target</source>
        <translation>On target</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutPick.cpp" line="120"/>
        <source>On your plan</source>
        <translation>On your plan</translation>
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
        <location filename="../app/screens/account/SignInView.cpp" line="145"/>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="33"/>
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="35"/>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <location filename="../core/ride/RideSpoken.cpp" line="51"/>
        <source>Paused</source>
        <translation>Paused</translation>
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
        <location filename="../core/screens/MenuState.cpp" line="28"/>
        <source>Quit Veltrano</source>
        <translation>Quit Veltrano</translation>
    </message>
    <message>
        <location filename="../core/ride/RideText.cpp" line="99"/>
        <source>Reconnecting %1…</source>
        <translation>Reconnecting %1…</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutPick.cpp" line="147"/>
        <source>Recovery</source>
        <translation>Recovery</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="158"/>
        <source>Resume</source>
        <translation>Resume</translation>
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
        <location filename="../core/screens/MenuState.cpp" line="61"/>
        <source>Ride</source>
        <translation>Ride</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="14"/>
        <source>Ride Window</source>
        <translation>Ride Window</translation>
    </message>
    <message>
        <location filename="../core/ride/RideKeyHints.cpp" line="49"/>
        <source>Ride keys unavailable</source>
        <translation>Ride keys unavailable</translation>
    </message>
    <message>
        <location filename="../core/screens/RootRoute.cpp" line="79"/>
        <source>Ride summary</source>
        <translation>Ride summary</translation>
    </message>
    <message>
        <location filename="../core/screens/SettingsFlow.cpp" line="190"/>
        <source>Rides not uploaded yet: %1. Deleting the account loses them.</source>
        <translation>Rides not uploaded yet: %1. Deleting the account loses them.</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="34"/>
        <source>Select All</source>
        <translation>Select All</translation>
    </message>
    <message>
        <location filename="../app/screens/account/ProfileButton.cpp" line="22"/>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="26"/>
        <source>Settings…</source>
        <translation>Settings…</translation>
    </message>
    <message>
        <location filename="../app/screens/account/SignInView.cpp" line="30"/>
        <source>Sign in</source>
        <translation>Sign in</translation>
    </message>
    <message>
        <location filename="../app/model/RideLifecycle.cpp" line="94"/>
        <source>Sign in to start a ride.</source>
        <translation>Sign in to start a ride.</translation>
    </message>
    <message>
        <location filename="../app/screens/account/SettingsView.cpp" line="283"/>
        <source>Sign out</source>
        <translation>Sign out</translation>
    </message>
    <message>
        <location filename="../app/model/SignIn.cpp" line="95"/>
        <source>Sign-in failed. Please try again.</source>
        <translation>Sign-in failed. Please try again.</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="36"/>
        <source>Skip interval</source>
        <translation>Skip interval</translation>
    </message>
    <message>
        <location filename="../app/screens/account/SettingsView.cpp" line="235"/>
        <source>Smart trainer</source>
        <translation>Smart trainer</translation>
    </message>
    <message>
        <location filename="../core/service/APIError.cpp" line="10"/>
        <source>Something went wrong. Try again.</source>
        <translation>Something went wrong. Try again.</translation>
    </message>
    <message>
        <location filename="../core/ride/RideKeyHints.cpp" line="41"/>
        <source>Space</source>
        <translation>Space</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutPick.cpp" line="145"/>
        <source>Sprint</source>
        <translation>Sprint</translation>
    </message>
    <message>
        <location filename="../core/ride/RideSpoken.cpp" line="98"/>
        <source>Strap battery %1 percent, critically low.</source>
        <translation>Strap battery %1 percent, critically low.</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="45"/>
        <source>Strip at Top of Screen</source>
        <translation>Strip at Top of Screen</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutPick.cpp" line="149"/>
        <source>Test</source>
        <translation>Test</translation>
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
        <location filename="../core/ride/RideText.cpp" line="59"/>
        <source>Then %1</source>
        <translation>Then %1</translation>
    </message>
    <message>
        <location filename="../core/ride/RideText.cpp" line="58"/>
        <source>Then %1 at %2 W</source>
        <translation>Then %1 at %2 W</translation>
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
        <location filename="../core/screens/WorkoutPick.cpp" line="141"/>
        <source>Threshold</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutPick.cpp" line="95"/>
        <source>Today</source>
        <translation>Today</translation>
    </message>
    <message>
        <location filename="../app/screens/account/WelcomeView.cpp" line="148"/>
        <source>Train hard, live fully, and let the plan keep up.</source>
        <translation>Train hard, live fully, and let the plan keep up.</translation>
    </message>
    <message>
        <location filename="../core/screens/BatteryText.cpp" line="84"/>
        <source>Trainer battery %1 percent, critically low.</source>
        <translation>Trainer battery %1 percent, critically low.</translation>
    </message>
    <message>
        <location filename="../core/ride/RideText.cpp" line="102"/>
        <source>Trainer can't hold this target</source>
        <translation>Trainer can't hold this target</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="25"/>
        <source>Turn Bluetooth on in Settings › Bluetooth, then Retry.</source>
        <translation>Turn Bluetooth on in Settings › Bluetooth, then Retry.</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="30"/>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <location filename="../app/bluetooth/BluetoothDelegate.cpp" line="113"/>
        <source>Unnamed device</source>
        <translation>Unnamed device</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutPick.cpp" line="143"/>
        <source>VO2 max</source>
        <translation>VO2 max</translation>
    </message>
    <message>
        <location filename="../app/screens/account/SignInView.cpp" line="132"/>
        <source>Veltrano</source>
        <translation>Veltrano</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="18"/>
        <source>Veltrano needs Bluetooth</source>
        <translation>Veltrano needs Bluetooth</translation>
    </message>
    <message>
        <location filename="../app/screens/account/SettingsView.cpp" line="260"/>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="62"/>
        <source>View</source>
        <translation>View</translation>
    </message>
    <message>
        <location filename="../app/screens/account/WelcomeView.cpp" line="139"/>
        <source>Why Corvanta exists</source>
        <translation>Why Corvanta exists</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="63"/>
        <source>Window</source>
        <translation>Window</translation>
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
        <location filename="../app/screens/account/SettingsView.cpp" line="304"/>
        <source>Your account and its data on every device are deleted within 30 days.</source>
        <translation>Your account and its data on every device are deleted within 30 days.</translation>
    </message>
    <message>
        <location filename="../app/screens/account/WelcomeView.cpp" line="96"/>
        <source>Your account has been deleted.</source>
        <translation>Your account has been deleted.</translation>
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
        <location filename="../app/screens/account/WelcomeView.cpp" line="121"/>
        <source>ZORV</source>
        <translation>ZORV</translation>
    </message>
    <message>
        <location filename="../core/ride/RideSpoken.cpp" line="77"/>
        <source>average %1 so far</source>
        <translation>average %1 so far</translation>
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
        <location filename="../core/screens/WorkoutPick.cpp" line="111"/>
        <source>est. TSS %1</source>
        <translation>est. TSS %1</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutPick.cpp" line="168"/>
        <source>from %1 W</source>
        <translation>from %1 W</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="150"/>
        <source>from your Corvanta profile</source>
        <translation>from your Corvanta profile</translation>
    </message>
    <message>
        <location filename="../core/screens/RideCards.cpp" line="26"/>
        <source>from your plan</source>
        <translation>from your plan</translation>
    </message>
    <message>
        <location filename="../core/ride/RideSpoken.cpp" line="73"/>
        <source>inside the %1 to %2 target</source>
        <translation>inside the %1 to %2 target</translation>
    </message>
    <message>
        <location filename="../core/ride/RideKeyHints.cpp" line="42"/>
        <source>intensity ±1 %</source>
        <translation>intensity ±1 %</translation>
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
    <message>
        <location filename="../core/ride/RideSpoken.cpp" line="58"/>
        <source>next target %1 watts</source>
        <translation>next target %1 watts</translation>
    </message>
    <message>
        <location filename="../core/screens/Formats.cpp" line="46"/>
        <source>open</source>
        <translation>open</translation>
    </message>
    <message>
        <location filename="../app/screens/account/SignInView.cpp" line="183"/>
        <source>or</source>
        <translation>or</translation>
    </message>
    <message>
        <location filename="../core/ride/RideSpoken.cpp" line="74"/>
        <source>outside the %1 to %2 target</source>
        <translation>outside the %1 to %2 target</translation>
    </message>
    <message>
        <location filename="../core/ride/RideKeyHints.cpp" line="41"/>
        <source>pause</source>
        <translation>pause</translation>
    </message>
    <message>
        <location filename="../core/screens/RideCards.cpp" line="33"/>
        <source>ready-made</source>
        <translation>ready-made</translation>
    </message>
    <message>
        <location filename="../core/ride/RideKeyHints.cpp" line="43"/>
        <source>skip</source>
        <translation>skip</translation>
    </message>
    <message>
        <location filename="../core/ride/RideText.cpp" line="99"/>
        <source>trainer</source>
        <translation>trainer</translation>
    </message>
    <message>
        <location filename="../core/ride/RideKeyHints.cpp" line="46"/>
        <source>view</source>
        <translation>view</translation>
    </message>
    <message>
        <location filename="../core/ride/RideSpoken.cpp" line="94"/>
        <source>zone %1</source>
        <translation>zone %1</translation>
    </message>
</context>
</TS>
