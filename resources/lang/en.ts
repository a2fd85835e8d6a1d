<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message>
        <source>LanguageMark</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Open Project</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferences...</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>File Location</source>
        <translation>File Location</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>Audio Recording</source>
        <translation>Audio Recording</translation>
    </message>
    <message>
        <source>Video Recording</source>
        <translation>Video Recording</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>View</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>New</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>Open...</translation>
    </message>
    <message>
        <source>Open Recent</source>
        <translation>Open Recent</translation>
    </message>
    <message>
        <source>Clear Menu</source>
        <translation>Clear Menu</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Quit Tavlo Editor</source>
        <translation>Quit Tavlo Editor</translation>
    </message>
    <message>
        <source>User Guide</source>
        <translation>User Guide</translation>
    </message>
    <message>
        <source>Rate us</source>
        <translation>Rate us</translation>
    </message>
    <message>
        <source>Feed back</source>
        <translation>Feed back</translation>
    </message>
    <message>
        <source>Subscribe Now</source>
        <translation>Subscribe Now</translation>
    </message>
    <message>
        <source>Enter your email</source>
        <translation>Enter your email</translation>
    </message>
    <message>
        <source>Where should we send the infos?</source>
        <translation>Where should we send the infos?</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>Next Step</source>
        <translation>Next Step</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>iOS Screen Order</source>
        <translation>iOS Screen Order</translation>
    </message>
    <message>
        <source>On Top</source>
        <translation>On Top</translation>
    </message>
    <message>
        <source>On Bottom</source>
        <translation>On Bottom</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>Please Connect Tavlo Editor via AirPlay.</source>
        <translation>Please Connect Tavlo Editor via AirPlay.</translation>
    </message>
    <message>
        <source>Process Video...</source>
        <translation>Process Video...</translation>
    </message>
    <message>
        <source>Recording interrupted. Please check the connection. Do you want to save the clips?</source>
        <translation>Recording interrupted. Please check the connection. Do you want to save the clips?</translation>
    </message>
    <message>
        <source>The recording could not be started: the video file cannot be written.</source>
        <translation>The recording could not be started: the video file cannot be written.</translation>
    </message>
    <message>
        <source>No video was recorded.</source>
        <translation>No video was recorded.</translation>
    </message>
    <message>
        <source>The recording could not be finished: %@</source>
        <translation>The recording could not be finished: %@</translation>
    </message>
    <message>
        <source>Record iOS Device</source>
        <translation>Record iOS Device</translation>
    </message>
</context>
</TS>
