"""python3-dbusmock template: the desktop portal's Settings interface.

Parameters: {"<group>|<key>": value, ...}, an integer value read as uint32, a
boolean as boolean. Read answers a variant inside a variant, as the portal does;
a missing setting is the portal's NotFound error. The test changes a setting with
org.veltrano.Test.WriteUint or WriteBool, which emit SettingChanged."""

import dbus

BUS_NAME = "org.freedesktop.portal.Desktop"
MAIN_OBJ = "/org/freedesktop/portal/desktop"
MAIN_IFACE = "org.freedesktop.portal.Settings"
SYSTEM_BUS = False
TEST_IFACE = "org.veltrano.Test"


def _value(value, level):
    if isinstance(value, bool):
        return dbus.Boolean(value, variant_level=level)
    return dbus.UInt32(value, variant_level=level)


def load(mock, parameters):
    mock.portal_settings = {}
    for key, value in parameters.items():
        group, name = key.split("|")
        mock.portal_settings[(group, name)] = value
    mock.portal_value = _value
    mock.AddMethod(
        MAIN_IFACE,
        "Read",
        "ss",
        "v",
        "key = (args[0], args[1])\n"
        "if key not in self.portal_settings:\n"
        "    raise dbus.exceptions.DBusException('Requested setting not found',"
        " name='org.freedesktop.portal.Error.NotFound')\n"
        "ret = self.portal_value(self.portal_settings[key], 2)",
    )
    mock.AddProperty(MAIN_IFACE, "version", dbus.UInt32(1))
    for name, signature, convert in (("WriteUint", "ssu", "int"), ("WriteBool", "ssb", "bool")):
        mock.AddMethod(
            TEST_IFACE,
            name,
            signature,
            "",
            "value = %s(args[2])\n"
            "self.portal_settings[(args[0], args[1])] = value\n"
            "self.EmitSignal('%s', 'SettingChanged', 'ssv',"
            " [args[0], args[1], self.portal_value(value, 1)])" % (convert, MAIN_IFACE),
        )
