<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Veltrano</name>
    <message>
        <source>Ride</source>
        <translation>Fahrt</translation>
    </message>
    <message>
        <source>%1 rides</source>
        <translation>%1 Fahrten</translation>
    </message>
    <message>
        <source>Couldn&apos;t save the ride file: %1</source>
        <translation>Fahrtdatei nicht gespeichert: %1</translation>
    </message>
</context>
</TS>
