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
        <location filename="../core/ride/RideFrame.cpp" line="228"/>
        <source>%1 elapsed</source>
        <translation>%1 elapsed</translation>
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
        <location filename="../app/screens/battery/BatteryNudgeRow.cpp" line="75"/>
        <source>%1 is at %2. It may drop out mid-ride.</source>
        <translation>%1 is at %2. It may drop out mid-ride.</translation>
    </message>
    <message>
        <location filename="../core/ride/RideFrame.cpp" line="285"/>
        <source>%1 is being controlled by another app (Edge, Zwift, Wahoo). Stop it there, then Retry.</source>
        <translation>%1 is being controlled by another app (Edge, Zwift, Wahoo). Stop it there, then Retry.</translation>
    </message>
    <message>
        <location filename="../core/ride/MiniLevels.cpp" line="52"/>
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
        <location filename="../core/screens/RideSummary.cpp" line="72"/>
        <source>%1 of %2 on target</source>
        <translation>%1 of %2 on target</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutBrowserTexts.cpp" line="16"/>
        <source>%1 of %2 workouts</source>
        <translation>%1 of %2 workouts</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="107"/>
        <source>%1 stopped at %2. Pick up where you left off?</source>
        <translation>%1 stopped at %2. Pick up where you left off?</translation>
    </message>
    <message>
        <location filename="../core/ride/RideFrame.cpp" line="232"/>
        <source>%1 to go</source>
        <translation>%1 to go</translation>
    </message>
    <message>
        <location filename="../core/screens/RideSummary.cpp" line="42"/>
        <source>%1 · %2</source>
        <translation>%1 · %2</translation>
    </message>
    <message>
        <location filename="../core/ride/RideText.cpp" line="34"/>
        <source>%1 · %2 of %3 done</source>
        <translation>%1 · %2 of %3 done</translation>
    </message>
    <message>
        <location filename="../core/ride/RideText.cpp" line="85"/>
        <source>%1 · %2 to resume</source>
        <translation>%1 · %2 to resume</translation>
    </message>
    <message>
        <location filename="../core/ride/RideText.cpp" line="86"/>
        <source>%1 · %2Space to resume</source>
        <translation>%1 · %2Space to resume</translation>
    </message>
    <message>
        <location filename="../core/ride/RideText.cpp" line="77"/>
        <source>%1 · pedal to resume</source>
        <translation>%1 · pedal to resume</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutBrowserTexts.cpp" line="38"/>
        <source>%1's ride from your Corvanta plan. It counts toward the plan.</source>
        <translation>%1's ride from your Corvanta plan. It counts toward the plan.</translation>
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
        <location filename="../core/ride/MiniLevels.cpp" line="69"/>
        <source>/ %1 W</source>
        <translation>/ %1 W</translation>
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
        <location filename="../app/screens/account/SettingsView.cpp" line="260"/>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <location filename="../core/screens/AboutPanel.cpp" line="10"/>
        <source>About Veltrano</source>
        <translation>About Veltrano</translation>
    </message>
    <message>
        <location filename="../app/screens/account/SettingsView.cpp" line="296"/>
        <source>Account</source>
        <translation>Account</translation>
    </message>
    <message>
        <location filename="../app/screens/today/TodayCards.cpp" line="78"/>
        <source>Adjusted for today</source>
        <translation>Adjusted for today</translation>
    </message>
    <message>
        <location filename="../app/screens/workouts/BrowserControls.cpp" line="363"/>
        <source>All</source>
        <translation>All</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="50"/>
        <source>Allow Veltrano to use Bluetooth in Settings › Bluetooth, then Retry.</source>
        <translation>Allow Veltrano to use Bluetooth in Settings › Bluetooth, then Retry.</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutBrowserTexts.cpp" line="12"/>
        <source>Any length</source>
        <translation>Any length</translation>
    </message>
    <message>
        <location filename="../app/model/SignIn.cpp" line="109"/>
        <source>Apple sign-in is unavailable right now.</source>
        <translation>Apple sign-in is unavailable right now.</translation>
    </message>
    <message>
        <location filename="../core/screens/StatTexts.cpp" line="25"/>
        <source>Avg cadence</source>
        <translation>Avg cadence</translation>
    </message>
    <message>
        <location filename="../core/screens/StatTexts.cpp" line="24"/>
        <source>Avg heart rate</source>
        <translation>Avg heart rate</translation>
    </message>
    <message>
        <location filename="../core/screens/StatTexts.cpp" line="22"/>
        <source>Avg power</source>
        <translation>Avg power</translation>
    </message>
    <message>
        <location filename="../app/screens/account/AccountParts.cpp" line="234"/>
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
        <location filename="../core/screens/AccountTexts.cpp" line="36"/>
        <source>Bluetooth is off</source>
        <translation>Bluetooth is off</translation>
    </message>
    <message>
        <location filename="../core/ride/RideFrame.cpp" line="389"/>
        <source>Cadence</source>
        <translation>Cadence</translation>
    </message>
    <message>
        <location filename="../core/ride/RideFrame.cpp" line="161"/>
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
        <location filename="../core/screens/AccountTexts.cpp" line="17"/>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location filename="../core/base/AtomicFile.cpp" line="91"/>
        <source>Cannot close %1: %2</source>
        <translation>Cannot close %1: %2</translation>
    </message>
    <message>
        <location filename="../core/base/AtomicFile.cpp" line="55"/>
        <source>Cannot create a file in %1: %2</source>
        <translation>Cannot create a file in %1: %2</translation>
    </message>
    <message>
        <location filename="../core/base/AtomicFile.cpp" line="122"/>
        <source>Cannot create the folder %1: %2</source>
        <translation>Cannot create the folder %1: %2</translation>
    </message>
    <message>
        <location filename="../core/files/RideFiles.cpp" line="102"/>
        <source>Cannot move %1: %2</source>
        <translation>Cannot move %1: %2</translation>
    </message>
    <message>
        <location filename="../core/files/RideFiles.cpp" line="98"/>
        <source>Cannot remove %1</source>
        <translation>Cannot remove %1</translation>
    </message>
    <message>
        <location filename="../core/base/AtomicFile.cpp" line="96"/>
        <source>Cannot replace %1: %2</source>
        <translation>Cannot replace %1: %2</translation>
    </message>
    <message>
        <location filename="../core/base/AtomicFile.cpp" line="68"/>
        <source>Cannot set permissions of %1: %2</source>
        <translation>Cannot set permissions of %1: %2</translation>
    </message>
    <message>
        <location filename="../core/base/AtomicFile.cpp" line="86"/>
        <source>Cannot sync %1: %2</source>
        <translation>Cannot sync %1: %2</translation>
    </message>
    <message>
        <location filename="../core/base/AtomicFile.cpp" line="79"/>
        <source>Cannot write %1: %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <location filename="../app/screens/today/TodayView.cpp" line="93"/>
        <source>Choose another ride</source>
        <translation>Choose another ride</translation>
    </message>
    <message>
        <location filename="../app/screens/workouts/PickRowDelegate.cpp" line="161"/>
        <source>Clear filters</source>
        <translation>Clear filters</translation>
    </message>
    <message>
        <location filename="../app/screens/workouts/BrowserControls.cpp" line="230"/>
        <source>Clear search</source>
        <translation>Clear search</translation>
    </message>
    <message>
        <location filename="../app/screens/devices/DevicesView.cpp" line="178"/>
        <source>Connect</source>
        <translation>Connect</translation>
    </message>
    <message>
        <location filename="../core/screens/DeviceStatus.cpp" line="26"/>
        <source>Connected</source>
        <translation>Connected</translation>
    </message>
    <message>
        <location filename="../core/screens/DeviceStatus.cpp" line="24"/>
        <source>Connecting…</source>
        <translation>Connecting…</translation>
    </message>
    <message>
        <location filename="../app/screens/account/SocialButtons.cpp" line="50"/>
        <source>Continue with Apple</source>
        <translation>Continue with Apple</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="18"/>
        <source>Continue with Google</source>
        <translation>Continue with Google</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="34"/>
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
        <location filename="../app/screens/account/WelcomeView.cpp" line="140"/>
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
        <location filename="../core/screens/AccountTexts.cpp" line="30"/>
        <source>Couldn't open your web browser. Open %1 to create your account.</source>
        <translation>Couldn't open your web browser. Open %1 to create your account.</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="28"/>
        <source>Couldn't open your web browser. Open %1 to reset your password.</source>
        <translation>Couldn't open your web browser. Open %1 to reset your password.</translation>
    </message>
    <message>
        <location filename="../core/screens/RideSummary.cpp" line="22"/>
        <source>Couldn't save the ride</source>
        <translation>Couldn't save the ride</translation>
    </message>
    <message>
        <location filename="../app/ride/RideClose.cpp" line="22"/>
        <source>Couldn't save the ride file: %1</source>
        <translation>Couldn't save the ride file: %1</translation>
    </message>
    <message>
        <location filename="../app/ride/RideSession.cpp" line="222"/>
        <source>Couldn't save the ride on this computer: %1</source>
        <translation>Couldn't save the ride on this computer: %1</translation>
    </message>
    <message>
        <location filename="../app/service/UploadService.cpp" line="77"/>
        <source>Couldn't save the upload list: %1</source>
        <translation>Couldn't save the upload list: %1</translation>
    </message>
    <message>
        <location filename="../app/model/Startup.cpp" line="139"/>
        <source>Couldn't save your sign-in to the keyring.</source>
        <translation>Couldn't save your sign-in to the keyring.</translation>
    </message>
    <message>
        <location filename="../core/screens/UploadCard.cpp" line="44"/>
        <source>Couldn't upload: %1</source>
        <translation>Couldn't upload: %1</translation>
    </message>
    <message>
        <location filename="../core/screens/UploadCard.cpp" line="49"/>
        <source>Counts toward today's plan</source>
        <translation>Counts toward today's plan</translation>
    </message>
    <message>
        <location filename="../app/screens/account/WelcomeView.cpp" line="161"/>
        <source>Create a free account with email</source>
        <translation>Create a free account with email</translation>
    </message>
    <message>
        <location filename="../app/screens/account/SignInView.cpp" line="172"/>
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
        <location filename="../app/screens/workouts/BrowserControls.cpp" line="232"/>
        <source>Ctrl+F</source>
        <translation>Ctrl+F</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="33"/>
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
        <location filename="../app/screens/account/SettingsView.cpp" line="248"/>
        <source>Devices</source>
        <translation>Devices</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="43"/>
        <source>Devices…</source>
        <translation>Devices…</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="168"/>
        <source>Do your FTP test for watt targets</source>
        <translation>Do your FTP test for watt targets</translation>
    </message>
    <message>
        <location filename="../app/screens/devices/DevicesView.cpp" line="53"/>
        <source>Done</source>
        <translation>Done</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutBrowserTexts.cpp" line="58"/>
        <source>Duration</source>
        <translation>Duration</translation>
    </message>
    <message>
        <location filename="../core/ride/RideFrame.cpp" line="305"/>
        <source>ERG</source>
        <translation>ERG</translation>
    </message>
    <message>
        <location filename="../core/ride/RideFrame.cpp" line="305"/>
        <source>ERG off</source>
        <translation>ERG off</translation>
    </message>
    <message>
        <location filename="../core/ride/RideFrame.cpp" line="308"/>
        <source>ERG on</source>
        <translation>ERG on</translation>
    </message>
    <message>
        <location filename="../core/ride/PortalShortcuts.cpp" line="24"/>
        <source>ERG on or off</source>
        <translation>ERG on or off</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutBrowserTexts.cpp" line="81"/>
        <source>ERG ready</source>
        <translation>ERG ready</translation>
    </message>
    <message>
        <location filename="../core/ride/RideFrame.cpp" line="305"/>
        <source>ERG unavailable</source>
        <translation>ERG unavailable</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="62"/>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <location filename="../core/ride/MiniLevels.cpp" line="61"/>
        <source>Elapsed, %1</source>
        <translation>Elapsed, %1</translation>
    </message>
    <message>
        <location filename="../app/screens/account/SettingsView.cpp" line="266"/>
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message>
        <location filename="../app/screens/ride/RideControls.cpp" line="253"/>
        <source>End</source>
        <translation>End</translation>
    </message>
    <message>
        <location filename="../core/ride/RideFrame.cpp" line="313"/>
        <source>End ride</source>
        <translation>End ride</translation>
    </message>
    <message>
        <location filename="../app/screens/ride/RideControls.cpp" line="98"/>
        <source>End ride?</source>
        <translation>End ride?</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutPick.cpp" line="158"/>
        <source>Endurance</source>
        <translation>Endurance</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutBrowserTexts.cpp" line="60"/>
        <source>Est. TSS</source>
        <translation>Est. TSS</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutBrowserTexts.cpp" line="63"/>
        <source>Est. work</source>
        <translation>Est. work</translation>
    </message>
    <message>
        <location filename="../app/screens/account/WelcomeView.cpp" line="136"/>
        <source>Every training plan I followed treated me like a machine that only existed during workouts. It never saw the short nights, or the long hike on a rest day, and it kept prescribing while I kept breaking down.</source>
        <translation>Every training plan I followed treated me like a machine that only existed during workouts. It never saw the short nights, or the long hike on a rest day, and it kept prescribing while I kept breaking down.</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutPick.cpp" line="140"/>
        <source>Extra ride</source>
        <translation>Extra ride</translation>
    </message>
    <message>
        <location filename="../core/screens/UploadCard.cpp" line="70"/>
        <source>FIT file kept on this computer</source>
        <translation>FIT file kept on this computer</translation>
    </message>
    <message>
        <location filename="../app/screens/account/SettingsView.cpp" line="241"/>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <location filename="../core/screens/DeviceStatus.cpp" line="76"/>
        <source>FTP %1 W</source>
        <translation>FTP %1 W</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="61"/>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <location filename="../app/screens/account/SignInView.cpp" line="132"/>
        <source>Forgot password?</source>
        <translation>Forgot password?</translation>
    </message>
    <message>
        <location filename="../core/ride/RideText.cpp" line="37"/>
        <source>Free ride</source>
        <translation>Free ride</translation>
    </message>
    <message>
        <location filename="../app/screens/workouts/WorkoutsView.cpp" line="237"/>
        <source>From your Corvanta plan. Changes you make in the app show up here.</source>
        <translation>From your Corvanta plan. Changes you make in the app show up here.</translation>
    </message>
    <message>
        <location filename="../core/ride/ViewSwitcherText.cpp" line="11"/>
        <source>Full-Width Strip</source>
        <translation>Full-Width Strip</translation>
    </message>
    <message>
        <location filename="../app/screens/account/WelcomeView.cpp" line="154"/>
        <source>Get started free</source>
        <translation>Get started free</translation>
    </message>
    <message>
        <location filename="../app/model/SignIn.cpp" line="58"/>
        <source>Google sign-in is unavailable right now.</source>
        <translation>Google sign-in is unavailable right now.</translation>
    </message>
    <message>
        <location filename="../core/ride/MiniLevels.cpp" line="82"/>
        <source>Heart rate</source>
        <translation>Heart rate</translation>
    </message>
    <message>
        <location filename="../core/screens/RideDoneChartModel.cpp" line="129"/>
        <source>Heart rate over %1 minutes, average %2, maximum %3</source>
        <translation>Heart rate over %1 minutes, average %2, maximum %3</translation>
    </message>
    <message>
        <location filename="../core/screens/DeviceStatus.cpp" line="69"/>
        <source>Heart rate · Bluetooth</source>
        <translation>Heart rate · Bluetooth</translation>
    </message>
    <message>
        <location filename="../core/ride/RideSpoken.cpp" line="90"/>
        <source>Heart rate, %1 beats per minute</source>
        <translation>Heart rate, %1 beats per minute</translation>
    </message>
    <message>
        <location filename="../core/screens/DeviceStatus.cpp" line="82"/>
        <source>Heart-rate strap</source>
        <translation>Heart-rate strap</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="29"/>
        <source>Hide Veltrano</source>
        <translation>Hide Veltrano</translation>
    </message>
    <message>
        <location filename="../app/screens/account/WelcomeView.cpp" line="167"/>
        <source>I already have an account</source>
        <translation>I already have an account</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutBrowserTexts.cpp" line="64"/>
        <source>Intensity</source>
        <translation>Intensity</translation>
    </message>
    <message>
        <location filename="../core/ride/RideFrame.cpp" line="120"/>
        <source>Intensity %1</source>
        <translation>Intensity %1</translation>
    </message>
    <message>
        <location filename="../core/ride/PortalShortcuts.cpp" line="22"/>
        <source>Intensity down</source>
        <translation>Intensity down</translation>
    </message>
    <message>
        <location filename="../core/ride/PortalShortcuts.cpp" line="21"/>
        <source>Intensity up</source>
        <translation>Intensity up</translation>
    </message>
    <message>
        <location filename="../core/screens/RideDoneChartModel.cpp" line="134"/>
        <source>Intervals</source>
        <translation>Intervals</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="48"/>
        <source>Keep Ride Window on Top</source>
        <translation>Keep Ride Window on Top</translation>
    </message>
    <message>
        <location filename="../core/screens/BatteryText.cpp" line="62"/>
        <source>Last read %1</source>
        <translation>Last read %1</translation>
    </message>
    <message>
        <location filename="../app/screens/today/TodayView.cpp" line="159"/>
        <source>Loading</source>
        <translation>Loading</translation>
    </message>
    <message>
        <location filename="../app/screens/devices/DevicesView.cpp" line="32"/>
        <source>Looking for trainers and heart-rate straps…</source>
        <translation>Looking for trainers and heart-rate straps…</translation>
    </message>
    <message>
        <location filename="../app/screens/battery/BatteryMark.cpp" line="69"/>
        <source>Low</source>
        <translation>Low</translation>
    </message>
    <message>
        <location filename="../core/ride/ViewSwitcherText.cpp" line="12"/>
        <source>Mini Strip</source>
        <translation>Mini Strip</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="50"/>
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <location filename="../core/ride/StripControls.cpp" line="72"/>
        <source>Move to bottom</source>
        <translation>Move to bottom</translation>
    </message>
    <message>
        <location filename="../core/ride/StripControls.cpp" line="72"/>
        <source>Move to top</source>
        <translation>Move to top</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="31"/>
        <source>New Ride</source>
        <translation>New Ride</translation>
    </message>
    <message>
        <location filename="../app/screens/account/SignInView.cpp" line="171"/>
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
        <location filename="../core/screens/AccountTexts.cpp" line="162"/>
        <source>No heart-rate strap</source>
        <translation>No heart-rate strap</translation>
    </message>
    <message>
        <location filename="../core/screens/UploadCard.cpp" line="32"/>
        <source>No internet. It uploads on its own when you're back online.</source>
        <translation>No internet. It uploads on its own when you're back online.</translation>
    </message>
    <message>
        <location filename="../core/ride/MiniLevels.cpp" line="67"/>
        <source>No reading</source>
        <translation>No reading</translation>
    </message>
    <message>
        <location filename="../app/screens/today/TodayCards.cpp" line="210"/>
        <source>No ride in your plan today</source>
        <translation>No ride in your plan today</translation>
    </message>
    <message>
        <location filename="../core/ride/RideFrame.cpp" line="189"/>
        <source>No strap</source>
        <translation>No strap</translation>
    </message>
    <message>
        <location filename="../core/ride/RideFrame.cpp" line="189"/>
        <source>No strap connected</source>
        <translation>No strap connected</translation>
    </message>
    <message>
        <location filename="../app/screens/today/TodayCards.cpp" line="155"/>
        <source>No targets · resistance by gear</source>
        <translation>No targets · resistance by gear</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="151"/>
        <source>No trainer yet</source>
        <translation>No trainer yet</translation>
    </message>
    <message>
        <location filename="../core/screens/StatTexts.cpp" line="23"/>
        <source>Normalized</source>
        <translation>Normalized</translation>
    </message>
    <message>
        <location filename="../core/files/RideFiles.cpp" line="112"/>
        <source>Not a path inside the folder of %1: "%2"</source>
        <translation>Not a path inside the folder of %1: "%2"</translation>
    </message>
    <message>
        <location filename="../core/files/RideFiles.cpp" line="28"/>
        <source>Not a ride id: "%1"</source>
        <translation>Not a ride id: "%1"</translation>
    </message>
    <message>
        <location filename="../core/files/RideFiles.cpp" line="23"/>
        <source>Not a valid user id for a folder name: "%1"</source>
        <translation>Not a valid user id for a folder name: "%1"</translation>
    </message>
    <message>
        <location filename="../core/ride/RideFrame.cpp" line="74"/>
        <source>Not finding your trainer? Quit Zwift or the Wahoo app; trainers talk to one app at a time.</source>
        <translation>Not finding your trainer? Quit Zwift or the Wahoo app; trainers talk to one app at a time.</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutBrowserTexts.cpp" line="35"/>
        <source>Not on your plan. It saves as an extra ride and does not count toward the plan.</source>
        <translation>Not on your plan. It saves as an extra ride and does not count toward the plan.</translation>
    </message>
    <message>
        <location filename="../app/screens/devices/DevicesView.cpp" line="73"/>
        <source>Nothing found yet.</source>
        <translation>Nothing found yet.</translation>
    </message>
    <message>
        <location filename="../app/model/AccountDeletion.cpp" line="98"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../core/ride/RideText.cpp" line="99"/>
        <source>On target</source>
        <translation>On target</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutPick.cpp" line="139"/>
        <source>On your plan</source>
        <translation>On your plan</translation>
    </message>
    <message>
        <location filename="../app/screens/devices/DevicesView.cpp" line="102"/>
        <source>Only one app can steer the trainer</source>
        <translation>Only one app can steer the trainer</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="55"/>
        <source>Open Settings</source>
        <translation>Open Settings</translation>
    </message>
    <message>
        <location filename="../core/service/APIError.cpp" line="21"/>
        <source>Open ZORV on your phone or at %1 to accept the terms. Your ride stays on this computer until then.</source>
        <translation>Open ZORV on your phone or at %1 to accept the terms. Your ride stays on this computer until then.</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="65"/>
        <source>Open your desktop's Bluetooth settings.</source>
        <translation>Open your desktop's Bluetooth settings.</translation>
    </message>
    <message>
        <location filename="../core/screens/DeviceStatus.cpp" line="30"/>
        <source>Pair</source>
        <translation>Pair</translation>
    </message>
    <message>
        <location filename="../app/screens/account/SignInView.cpp" line="123"/>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="35"/>
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
    <message>
        <location filename="../core/ride/RideFrame.cpp" line="296"/>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <location filename="../core/ride/PortalShortcuts.cpp" line="20"/>
        <source>Pause or resume the ride</source>
        <translation>Pause or resume the ride</translation>
    </message>
    <message>
        <location filename="../core/ride/RideSpoken.cpp" line="51"/>
        <source>Paused</source>
        <translation>Paused</translation>
    </message>
    <message>
        <location filename="../app/screens/today/TodayCards.cpp" line="211"/>
        <source>Pick another day's ride, or ride free with no targets.</source>
        <translation>Pick another day's ride, or ride free with no targets.</translation>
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
        <location filename="../core/screens/UploadCard.cpp" line="53"/>
        <source>Posting to Strava</source>
        <translation>Posting to Strava</translation>
    </message>
    <message>
        <location filename="../core/ride/MiniLevels.cpp" line="67"/>
        <source>Power</source>
        <translation>Power</translation>
    </message>
    <message>
        <location filename="../core/screens/DeviceStatus.cpp" line="83"/>
        <source>Power meter</source>
        <translation>Power meter</translation>
    </message>
    <message>
        <location filename="../core/screens/BatteryText.cpp" line="83"/>
        <source>Power meter battery %1 percent, critically low.</source>
        <translation>Power meter battery %1 percent, critically low.</translation>
    </message>
    <message>
        <location filename="../core/screens/DeviceStatus.cpp" line="64"/>
        <source>Power meter · Bluetooth · ERG unavailable</source>
        <translation>Power meter · Bluetooth · ERG unavailable</translation>
    </message>
    <message>
        <location filename="../app/screens/workouts/BrowserControls.cpp" line="494"/>
        <source>Preview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="30"/>
        <source>Quit Veltrano</source>
        <translation>Quit Veltrano</translation>
    </message>
    <message>
        <location filename="../app/screens/workouts/BrowserControls.cpp" line="101"/>
        <source>Ready-made</source>
        <translation>Ready-made</translation>
    </message>
    <message>
        <location filename="../core/ride/RideText.cpp" line="103"/>
        <source>Reconnecting %1…</source>
        <translation>Reconnecting %1…</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutPick.cpp" line="166"/>
        <source>Recovery</source>
        <translation>Recovery</translation>
    </message>
    <message>
        <location filename="../core/ride/RideFrame.cpp" line="295"/>
        <source>Resume</source>
        <translation>Resume</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="113"/>
        <source>Resume ride (paused %1 min)</source>
        <translation>Resume ride (paused %1 min)</translation>
    </message>
    <message>
        <location filename="../core/ride/RideFrame.cpp" line="286"/>
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="63"/>
        <source>Ride</source>
        <translation>Ride</translation>
    </message>
    <message>
        <location filename="../core/ride/ViewSwitcherText.cpp" line="10"/>
        <source>Ride Window</source>
        <translation>Ride Window</translation>
    </message>
    <message>
        <location filename="../core/ride/RideKeyHints.cpp" line="149"/>
        <source>Ride keys unavailable</source>
        <translation>Ride keys unavailable</translation>
    </message>
    <message>
        <location filename="../core/screens/RideSummary.cpp" line="18"/>
        <source>Ride not saved</source>
        <translation>Ride not saved</translation>
    </message>
    <message>
        <location filename="../core/screens/RideSummary.cpp" line="20"/>
        <source>Ride saved</source>
        <translation>Ride saved</translation>
    </message>
    <message>
        <location filename="../core/screens/RootRoute.cpp" line="79"/>
        <source>Ride summary</source>
        <translation>Ride summary</translation>
    </message>
    <message>
        <location filename="../core/ride/RideFrame.cpp" line="286"/>
        <source>Ride without ERG</source>
        <translation>Ride without ERG</translation>
    </message>
    <message>
        <location filename="../core/screens/SettingsFlow.cpp" line="190"/>
        <source>Rides not uploaded yet: %1. Deleting the account loses them.</source>
        <translation>Rides not uploaded yet: %1. Deleting the account loses them.</translation>
    </message>
    <message>
        <location filename="../core/screens/UploadCard.cpp" line="49"/>
        <source>Saved as an extra ride</source>
        <translation>Saved as an extra ride</translation>
    </message>
    <message>
        <location filename="../core/screens/UploadCard.cpp" line="48"/>
        <source>Saved to Corvanta</source>
        <translation>Saved to Corvanta</translation>
    </message>
    <message>
        <location filename="../app/screens/workouts/BrowserControls.cpp" line="215"/>
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <location filename="../app/screens/workouts/BrowserControls.cpp" line="493"/>
        <source>Select</source>
        <translation>Select</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="36"/>
        <source>Select All</source>
        <translation>Select All</translation>
    </message>
    <message>
        <location filename="../app/screens/workouts/WorkoutListModel.cpp" line="90"/>
        <source>Selected</source>
        <translation>Selected</translation>
    </message>
    <message>
        <location filename="../app/screens/account/ProfileButton.cpp" line="24"/>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="28"/>
        <source>Settings…</source>
        <translation>Settings…</translation>
    </message>
    <message>
        <location filename="../core/screens/UploadCard.cpp" line="71"/>
        <source>Show in Files</source>
        <translation>Show in Files</translation>
    </message>
    <message>
        <location filename="../core/ride/PortalShortcuts.cpp" line="26"/>
        <source>Show the full-width strip</source>
        <translation>Show the full-width strip</translation>
    </message>
    <message>
        <location filename="../core/ride/PortalShortcuts.cpp" line="27"/>
        <source>Show the mini strip</source>
        <translation>Show the mini strip</translation>
    </message>
    <message>
        <location filename="../core/ride/PortalShortcuts.cpp" line="25"/>
        <source>Show the ride window</source>
        <translation>Show the ride window</translation>
    </message>
    <message>
        <location filename="../core/screens/UploadCard.cpp" line="39"/>
        <source>Sign in</source>
        <translation>Sign in</translation>
    </message>
    <message>
        <location filename="../app/model/RideLifecycle.cpp" line="94"/>
        <source>Sign in to start a ride.</source>
        <translation>Sign in to start a ride.</translation>
    </message>
    <message numerus="yes">
        <location filename="../core/screens/UploadCard.cpp" line="38"/>
        <source>Sign in to upload %n ride(s)</source>
        <translation>
            <numerusform>Sign in to upload %n ride</numerusform>
            <numerusform>Sign in to upload %n rides</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../app/screens/account/SettingsView.cpp" line="276"/>
        <source>Sign out</source>
        <translation>Sign out</translation>
    </message>
    <message>
        <location filename="../app/model/SignIn.cpp" line="131"/>
        <source>Sign-in failed. Please try again.</source>
        <translation>Sign-in failed. Please try again.</translation>
    </message>
    <message>
        <location filename="../core/ride/PortalShortcuts.cpp" line="23"/>
        <source>Skip interval</source>
        <translation>Skip interval</translation>
    </message>
    <message>
        <location filename="../core/screens/DeviceStatus.cpp" line="83"/>
        <source>Smart trainer</source>
        <translation>Smart trainer</translation>
    </message>
    <message>
        <location filename="../core/screens/DeviceStatus.cpp" line="64"/>
        <source>Smart trainer · Bluetooth · ERG</source>
        <translation>Smart trainer · Bluetooth · ERG</translation>
    </message>
    <message>
        <location filename="../core/service/APIError.cpp" line="10"/>
        <source>Something went wrong. Try again.</source>
        <translation>Something went wrong. Try again.</translation>
    </message>
    <message>
        <location filename="../core/ride/RideKeyHints.cpp" line="81"/>
        <source>Space</source>
        <translation>Space</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutPick.cpp" line="164"/>
        <source>Sprint</source>
        <translation>Sprint</translation>
    </message>
    <message>
        <location filename="../app/screens/common/StartButton.cpp" line="17"/>
        <source>Start ride</source>
        <translation>Start ride</translation>
    </message>
    <message>
        <location filename="../app/screens/devices/DevicesView.cpp" line="103"/>
        <source>Stop any workout on your Edge, Zwift or the Wahoo app first. Your Edge can still record, but Veltrano saves the ride, so you don't need it.</source>
        <translation>Stop any workout on your Edge, Zwift or the Wahoo app first. Your Edge can still record, but Veltrano saves the ride, so you don't need it.</translation>
    </message>
    <message>
        <location filename="../core/ride/RideSpoken.cpp" line="98"/>
        <source>Strap battery %1 percent, critically low.</source>
        <translation>Strap battery %1 percent, critically low.</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="47"/>
        <source>Strip at Top of Screen</source>
        <translation>Strip at Top of Screen</translation>
    </message>
    <message>
        <location filename="../app/screens/workouts/WorkoutDetailPane.cpp" line="459"/>
        <source>Structure</source>
        <translation>Structure</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutPick.cpp" line="168"/>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <location filename="../app/model/SignIn.cpp" line="33"/>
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
        <location filename="../core/screens/AccountTexts.cpp" line="46"/>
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
        <location filename="../app/screens/workouts/BrowserControls.cpp" line="101"/>
        <source>This week</source>
        <translation>This week</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutPick.cpp" line="160"/>
        <source>Threshold</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <location filename="../core/screens/StatTexts.cpp" line="21"/>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutPick.cpp" line="114"/>
        <source>Today</source>
        <translation>Today</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutBrowserTexts.cpp" line="37"/>
        <source>Today's ride from your Corvanta plan. It counts toward the plan.</source>
        <translation>Today's ride from your Corvanta plan. It counts toward the plan.</translation>
    </message>
    <message>
        <location filename="../app/screens/account/WelcomeView.cpp" line="144"/>
        <source>Train hard, live fully, and let the plan keep up.</source>
        <translation>Train hard, live fully, and let the plan keep up.</translation>
    </message>
    <message>
        <location filename="../core/screens/BatteryText.cpp" line="84"/>
        <source>Trainer battery %1 percent, critically low.</source>
        <translation>Trainer battery %1 percent, critically low.</translation>
    </message>
    <message>
        <location filename="../core/ride/RideText.cpp" line="106"/>
        <source>Trainer can't hold this target</source>
        <translation>Trainer can't hold this target</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="44"/>
        <source>Turn Bluetooth on in Settings › Bluetooth, then Retry.</source>
        <translation>Turn Bluetooth on in Settings › Bluetooth, then Retry.</translation>
    </message>
    <message>
        <location filename="../core/screens/RideSummary.cpp" line="61"/>
        <source>Under a minute of riding, so there was nothing to keep.</source>
        <translation>Under a minute of riding, so there was nothing to keep.</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="32"/>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <location filename="../app/bluetooth/BluetoothDelegate.cpp" line="113"/>
        <source>Unnamed device</source>
        <translation>Unnamed device</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutBrowserTexts.cpp" line="13"/>
        <source>Up to %1 min</source>
        <translation>Up to %1 min</translation>
    </message>
    <message>
        <location filename="../core/screens/UploadCard.cpp" line="34"/>
        <source>Uploading…</source>
        <translation>Uploading…</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutPick.cpp" line="162"/>
        <source>VO2 max</source>
        <translation>VO2 max</translation>
    </message>
    <message>
        <location filename="../core/screens/AboutPanel.cpp" line="15"/>
        <source>Veltrano</source>
        <translation>Veltrano</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="37"/>
        <source>Veltrano needs Bluetooth</source>
        <translation>Veltrano needs Bluetooth</translation>
    </message>
    <message>
        <location filename="../app/screens/account/SettingsView.cpp" line="253"/>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <location filename="../core/screens/AboutPanel.cpp" line="20"/>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="64"/>
        <source>View</source>
        <translation>View</translation>
    </message>
    <message>
        <location filename="../core/ride/ViewSwitcherText.cpp" line="19"/>
        <source>View: %1, %2 of 3</source>
        <translation>View: %1, %2 of 3</translation>
    </message>
    <message>
        <location filename="../core/ride/RideFrame.cpp" line="34"/>
        <source>W</source>
        <translation>W</translation>
    </message>
    <message>
        <location filename="../core/screens/UploadCard.cpp" line="25"/>
        <source>Waiting to upload</source>
        <translation>Waiting to upload</translation>
    </message>
    <message>
        <location filename="../app/screens/devices/DevicesView.cpp" line="55"/>
        <source>Wake your trainer by turning the pedals. Bluetooth only, no USB stick needed.</source>
        <translation>Wake your trainer by turning the pedals. Bluetooth only, no USB stick needed.</translation>
    </message>
    <message>
        <location filename="../app/screens/account/WelcomeView.cpp" line="135"/>
        <source>Why Corvanta exists</source>
        <translation>Why Corvanta exists</translation>
    </message>
    <message>
        <location filename="../core/screens/MenuState.cpp" line="65"/>
        <source>Window</source>
        <translation>Window</translation>
    </message>
    <message>
        <location filename="../core/screens/StatTexts.cpp" line="26"/>
        <source>Work</source>
        <translation>Work</translation>
    </message>
    <message>
        <location filename="../core/ride/RideFrame.cpp" line="233"/>
        <source>Workout chart. %1, %2 elapsed.</source>
        <translation>Workout chart. %1, %2 elapsed.</translation>
    </message>
    <message>
        <location filename="../app/screens/workouts/WorkoutsView.cpp" line="211"/>
        <source>Workouts</source>
        <translation>Workouts</translation>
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
        <location filename="../app/screens/account/SettingsView.cpp" line="297"/>
        <source>Your account and its data on every device are deleted within 30 days.</source>
        <translation>Your account and its data on every device are deleted within 30 days.</translation>
    </message>
    <message>
        <location filename="../app/screens/account/WelcomeView.cpp" line="96"/>
        <source>Your account has been deleted.</source>
        <translation>Your account has been deleted.</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="102"/>
        <source>Your ride stopped</source>
        <translation>Your ride stopped</translation>
    </message>
    <message>
        <location filename="../core/screens/SettingsFlow.cpp" line="227"/>
        <source>Your session expired. Sign in again, then delete your account.</source>
        <translation>Your session expired. Sign in again, then delete your account.</translation>
    </message>
    <message>
        <location filename="../core/ride/RideFrame.cpp" line="283"/>
        <source>Your trainer</source>
        <translation>Your trainer</translation>
    </message>
    <message>
        <location filename="../app/screens/account/WelcomeView.cpp" line="117"/>
        <source>ZORV</source>
        <translation>ZORV</translation>
    </message>
    <message>
        <location filename="../core/ride/RideSpoken.cpp" line="77"/>
        <source>average %1 so far</source>
        <translation>average %1 so far</translation>
    </message>
    <message>
        <location filename="../core/ride/RideFrame.cpp" line="166"/>
        <source>avg %1</source>
        <translation>avg %1</translation>
    </message>
    <message>
        <location filename="../core/screens/RideDoneChartModel.cpp" line="114"/>
        <source>avg %1 · max %2 bpm</source>
        <translation>avg %1 · max %2 bpm</translation>
    </message>
    <message>
        <location filename="../core/screens/RideDoneChartModel.cpp" line="119"/>
        <source>avg %1 · max %2 rpm</source>
        <translation>avg %1 · max %2 rpm</translation>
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
        <location filename="../core/screens/RideDoneChartModel.cpp" line="132"/>
        <source>cadence average %1, maximum %2</source>
        <translation>cadence average %1, maximum %2</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutBrowserTexts.cpp" line="30"/>
        <source>est. TSS %1</source>
        <translation>est. TSS %1</translation>
    </message>
    <message>
        <location filename="../core/screens/WorkoutPick.cpp" line="187"/>
        <source>from %1 W</source>
        <translation>from %1 W</translation>
    </message>
    <message>
        <location filename="../core/screens/AccountTexts.cpp" line="169"/>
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
        <location filename="../core/ride/RideKeyHints.cpp" line="82"/>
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
        <location filename="../app/screens/ride/RideBlocks.cpp" line="350"/>
        <source>left</source>
        <translation>left</translation>
    </message>
    <message>
        <location filename="../core/ride/MiniLevels.cpp" line="55"/>
        <source>next target %1 watts</source>
        <translation>next target %1 watts</translation>
    </message>
    <message>
        <location filename="../core/screens/Formats.cpp" line="46"/>
        <source>open</source>
        <translation>open</translation>
    </message>
    <message>
        <location filename="../app/screens/account/SignInView.cpp" line="161"/>
        <source>or</source>
        <translation>or</translation>
    </message>
    <message>
        <location filename="../core/ride/RideSpoken.cpp" line="74"/>
        <source>outside the %1 to %2 target</source>
        <translation>outside the %1 to %2 target</translation>
    </message>
    <message>
        <location filename="../core/ride/RideKeyHints.cpp" line="81"/>
        <source>pause</source>
        <translation>pause</translation>
    </message>
    <message>
        <location filename="../core/screens/RideCards.cpp" line="33"/>
        <source>ready-made</source>
        <translation>ready-made</translation>
    </message>
    <message>
        <location filename="../core/screens/DeviceStatus.cpp" line="93"/>
        <source>signal strong</source>
        <translation>signal strong</translation>
    </message>
    <message>
        <location filename="../core/screens/DeviceStatus.cpp" line="93"/>
        <source>signal weak (a neighbour?)</source>
        <translation>signal weak (a neighbour?)</translation>
    </message>
    <message>
        <location filename="../core/ride/RideKeyHints.cpp" line="83"/>
        <source>skip</source>
        <translation>skip</translation>
    </message>
    <message>
        <location filename="../core/ride/RideFrame.cpp" line="168"/>
        <source>target %1–%2</source>
        <translation>target %1–%2</translation>
    </message>
    <message>
        <location filename="../core/ride/RideText.cpp" line="103"/>
        <source>trainer</source>
        <translation>trainer</translation>
    </message>
    <message>
        <location filename="../core/ride/RideKeyHints.cpp" line="92"/>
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
