'''GNOME's session manager, as far as inhibits go

Inhibit hands out cookies and keeps what it was asked; Uninhibit drops the
cookie's inhibit. The mock interface's Inhibitors lists what is held as
(app id, reason, flags).
'''

import dbus

from dbusmock import MOCK_IFACE

BUS_NAME = 'org.gnome.SessionManager'
MAIN_OBJ = '/org/gnome/SessionManager'
MAIN_IFACE = 'org.gnome.SessionManager'
SYSTEM_BUS = False

inhibitors = {}
next_cookie = [1]


def load(mock, parameters):
    # pylint: disable=unused-argument
    inhibitors.clear()


@dbus.service.method(MAIN_IFACE, in_signature='susu', out_signature='u')
def Inhibit(_, app_id, toplevel_xid, reason, flags):
    # pylint: disable=unused-argument
    cookie = next_cookie[0]
    next_cookie[0] += 1
    inhibitors[cookie] = (app_id, reason, dbus.UInt32(flags))
    return dbus.UInt32(cookie)


@dbus.service.method(MAIN_IFACE, in_signature='u', out_signature='')
def Uninhibit(_, cookie):
    if cookie not in inhibitors:
        raise dbus.exceptions.DBusException('no such inhibitor', name=MAIN_IFACE + '.GeneralError')
    del inhibitors[cookie]


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='a(ssu)')
def Inhibitors(_):
    return dbus.Array(list(inhibitors.values()), signature='(ssu)')
