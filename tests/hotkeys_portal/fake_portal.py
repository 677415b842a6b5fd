'''The desktop portal's global shortcuts, as far as the ride keys go

Serves org.freedesktop.portal.GlobalShortcuts (version 1) on the portal's
object: CreateSession, BindShortcuts and ListShortcuts answer through the
Response signal of their Request object (after the call's reply, or before it
with "answer_first"), each session gets a Session object, and the host
registry takes the application id. A bound shortcut's trigger description is
its preferred trigger as a desktop words it ("CTRL+ALT+space" becomes
"Ctrl+Alt+Space").

Parameters: "registry" (default true): whether the host registry is there;
"bind_response" (default 0): the Response of BindShortcuts, 1 for a rider who
cancels the desktop's dialog; "unbound": ids the rider leaves without a key;
"answer_first": every Response comes before the call's reply.

The mock interface: Calls (the portal methods called, in order), Registered
(the application ids), Requested (the shortcuts BindShortcuts was given),
Activate and Deactivate (a shortcut's key goes down or up), ChangeTrigger
(the rider gives a shortcut another key) and CloseSession.
'''

import dbus
import dbus.lowlevel
from gi.repository import GLib

from dbusmock import MOCK_IFACE

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.GlobalShortcuts'
SYSTEM_BUS = False

REQUEST_IFACE = 'org.freedesktop.portal.Request'
SESSION_IFACE = 'org.freedesktop.portal.Session'
REGISTRY_IFACE = 'org.freedesktop.host.portal.Registry'

state = {}


def load(mock, parameters):
    state.clear()
    state.update(parameters=parameters, calls=[], registered=[], requested=[], bound={}, session=None, counter=[0])
    mock.AddProperties(MAIN_IFACE, {'version': dbus.UInt32(1)})
    if parameters.get('registry', True):
        mock.AddMethod(REGISTRY_IFACE, 'Register', 'sa{sv}', '', register)


def register(_, app_id, options):
    # pylint: disable=unused-argument
    state['calls'].append('Register')
    state['registered'].append(app_id)


def emit(mock, path, interface, name, signature, *args):
    message = dbus.lowlevel.SignalMessage(path, interface, name)
    message.append(*args, signature=signature)
    for location in mock.locations:
        location[0].send_message(message)


def sender_path(sender):
    return sender[1:].replace('.', '_')


def answer(mock, sender, options, response, results):
    '''The Request object of a call, and its Response.'''
    token = options.get('handle_token')
    if not token:
        state['counter'][0] += 1
        token = f'portal{state["counter"][0]}'
    path = f'{MAIN_OBJ}/request/{sender_path(sender)}/{token}'

    def respond():
        emit(mock, path, REQUEST_IFACE, 'Response', 'ua{sv}', dbus.UInt32(response),
             dbus.Dictionary(results, signature='sv'))
        return False

    if state['parameters'].get('answer_first', False):
        respond()
    else:
        GLib.idle_add(respond)
    return dbus.ObjectPath(path)


def described(trigger):
    names = {'CTRL': 'Ctrl', 'ALT': 'Alt', 'LOGO': 'Super', 'SHIFT': 'Shift'}
    parts = str(trigger).split('+')
    key = parts[-1]
    return '+'.join([names.get(p, p) for p in parts[:-1]] + [key[:1].upper() + key[1:]])


def shortcut_list():
    return dbus.Array([dbus.Struct((id_, dbus.Dictionary(props, signature='sv')), signature='sa{sv}')
                       for id_, props in state['bound'].items()], signature='(sa{sv})')


@dbus.service.method(MAIN_IFACE, in_signature='a{sv}', out_signature='o', sender_keyword='sender')
def CreateSession(self, options, sender=None):
    state['calls'].append('CreateSession')
    session = f'{MAIN_OBJ}/session/{sender_path(sender)}/{options["session_handle_token"]}'
    state['session'] = session
    self.AddObject(session, SESSION_IFACE, {}, [('Close', '', '', '')])
    # The portal documents the handle as a string.
    return answer(self, sender, options, 0, {'session_handle': dbus.String(session)})


@dbus.service.method(MAIN_IFACE, in_signature='oa(sa{sv})sa{sv}', out_signature='o', sender_keyword='sender')
def BindShortcuts(self, session, shortcuts, parent_window, options, sender=None):
    # pylint: disable=unused-argument
    state['calls'].append('BindShortcuts')
    state['requested'] = [(str(id_), dict(props)) for id_, props in shortcuts]
    response = state['parameters'].get('bind_response', 0)
    if response != 0 or session != state['session']:
        return answer(self, sender, options, response, {})
    unbound = state['parameters'].get('unbound', [])
    state['bound'] = {}
    for id_, props in state['requested']:
        bound = {'description': dbus.String(props.get('description', ''))}
        if id_ not in unbound and 'preferred_trigger' in props:
            bound['trigger_description'] = dbus.String(described(props['preferred_trigger']))
        state['bound'][id_] = bound
    return answer(self, sender, options, 0, {'shortcuts': shortcut_list()})


@dbus.service.method(MAIN_IFACE, in_signature='oa{sv}', out_signature='o', sender_keyword='sender')
def ListShortcuts(self, session, options, sender=None):
    # pylint: disable=unused-argument
    state['calls'].append('ListShortcuts')
    return answer(self, sender, options, 0, {'shortcuts': shortcut_list()})


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='as')
def Calls(_):
    return dbus.Array(state['calls'], signature='s')


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='as')
def Registered(_):
    return dbus.Array(state['registered'], signature='s')


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='a(sss)')
def Requested(_):
    return dbus.Array([(id_, props.get('description', ''), props.get('preferred_trigger', ''))
                       for id_, props in state['requested']], signature='(sss)')


def shortcut_signal(mock, name, id_):
    emit(mock, MAIN_OBJ, MAIN_IFACE, name, 'osta{sv}', dbus.ObjectPath(state['session']), id_,
         dbus.UInt64(0), dbus.Dictionary({}, signature='sv'))


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='')
def Activate(self, id_):
    shortcut_signal(self, 'Activated', id_)


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='')
def Deactivate(self, id_):
    shortcut_signal(self, 'Deactivated', id_)


@dbus.service.method(MOCK_IFACE, in_signature='ss', out_signature='')
def ChangeTrigger(self, id_, description):
    shortcut = state['bound'].setdefault(id_, {})
    if description:
        shortcut['trigger_description'] = dbus.String(description)
    else:
        shortcut.pop('trigger_description', None)
    emit(self, MAIN_OBJ, MAIN_IFACE, 'ShortcutsChanged', 'oa(sa{sv})', dbus.ObjectPath(state['session']),
         shortcut_list())


@dbus.service.method(MOCK_IFACE, in_signature='', out_signature='')
def CloseSession(self):
    emit(self, state['session'], SESSION_IFACE, 'Closed', 'a{sv}', dbus.Dictionary({}, signature='sv'))
