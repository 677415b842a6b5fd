'''A small BlueZ for the tests: one powered adapter, an FTMS trainer and a
heart-rate strap that appear when discovery starts, with their GATT objects.

Served by python3-dbusmock:  python3 -m dbusmock --system --template fake_bluez.py

Control from the test, on object /org/bluez, interface org.veltrano.FakeBluez:
  Push(address, uuid, bytes)   set a characteristic's value; notifies it when subscribed
  DropLink(address)            the device disconnects
  SetReply(address, op, code)  the control point answers op with this result code
                               (0 = stays silent)
  Writes(address, uuid)        every value written to that characteristic
  SetPowered(flag)             the adapter's Powered property
  Reset()                      forgets the replies set and the writes logged
  SetConnectable(address, flag) whether Connect succeeds
  Connects(address)            how often Connect was called
  Advertise(address, rssi)     a new advertisement (the RSSI changes)
  AnswerLate(ms)               the next GetManagedObjects is answered this much later;
                               the fake keeps serving every other call meanwhile
'''

import dbus
import dbus.service

from dbusmock import OBJECT_MANAGER_IFACE, mockobject
from gi.repository import GLib

BUS_NAME = 'org.bluez'
MAIN_OBJ = '/'
SYSTEM_BUS = True
IS_OBJECT_MANAGER = True

ADAPTER_IFACE = 'org.bluez.Adapter1'
DEVICE_IFACE = 'org.bluez.Device1'
SERVICE_IFACE = 'org.bluez.GattService1'
CHAR_IFACE = 'org.bluez.GattCharacteristic1'
DESC_IFACE = 'org.bluez.GattDescriptor1'
CONTROL_IFACE = 'org.veltrano.FakeBluez'
ADAPTER = '/org/bluez/hci0'


def uuid16(n):
    return f'0000{n:04x}-0000-1000-8000-00805f9b34fb'


CONTROL_POINT = uuid16(0x2AD9)

# address -> (name, advertised services, rssi, [(service, [(characteristic, flags, value)])])
DEVICES = {
    'F1:00:00:00:00:01': ('Fake Trainer', [0x1826, 0x1818], -50, [
        (0x1826, [
            (0x2ACC, ['read'], [0x02, 0x40, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00]),
            (0x2AD2, ['notify'], []),
            (0x2AD9, ['write', 'indicate'], []),
            (0x2AD8, ['read'], [0x00, 0x00, 0xD0, 0x07, 0x01, 0x00]),
        ]),
        (0x180F, [(0x2A19, ['read'], [77])]),
    ]),
    'F1:00:00:00:00:02': ('Fake Strap', [0x180D], -60, [
        (0x180D, [(0x2A37, ['notify'], [])]),
        (0x180F, [(0x2A19, ['read', 'notify'], [88])]),
    ]),
}

STATE = {'replies': {}, 'writes': {}, 'manager': None, 'connects': {}, 'unconnectable': set(), 'late': 0}


def device_path(address):
    return ADAPTER + '/dev_' + address.replace(':', '_')


def manager():
    return STATE['manager']


def emit_added(path):
    obj = mockobject.objects[path]
    manager().EmitSignal(OBJECT_MANAGER_IFACE, 'InterfacesAdded', 'oa{sa{sv}}',
                         [dbus.ObjectPath(path), obj.props])


def characteristic_path(address, uuid):
    prefix = device_path(address) + '/'
    for path, obj in mockobject.objects.items():
        if path.startswith(prefix) and CHAR_IFACE in obj.props and \
                str(obj.props[CHAR_IFACE]['UUID']).lower() == uuid.lower():
            return path
    return None


def set_value(path, value, notify):
    obj = mockobject.objects[path]
    data = dbus.Array([dbus.Byte(b) for b in value], signature='y')
    obj.props[CHAR_IFACE]['Value'] = data
    if notify and obj.props[CHAR_IFACE]['Notifying']:
        obj.EmitSignal(dbus.PROPERTIES_IFACE, 'PropertiesChanged', 'sa{sv}as',
                       [CHAR_IFACE, dbus.Dictionary({'Value': dbus.Array(data, signature='y', variant_level=1)},
                                                    signature='sv'), dbus.Array([], signature='s')])


# --- GATT methods -------------------------------------------------------------

def ReadValue(self, _options):
    return dbus.Array(self.props[CHAR_IFACE]['Value'], signature='y')


def WriteValue(self, value, _options):
    path = self.__dbus_object_path__
    data = [int(b) for b in value]
    STATE['writes'].setdefault(path, []).append(data)
    self.props[CHAR_IFACE]['Value'] = dbus.Array([dbus.Byte(b) for b in data], signature='y')
    if str(self.props[CHAR_IFACE]['UUID']).lower() == CONTROL_POINT and data:
        address = str(mockobject.objects[str(self.props[CHAR_IFACE]['Service'])]
                      .props[SERVICE_IFACE]['Device']).split('dev_')[1].replace('_', ':')
        code = STATE['replies'].get((address, data[0]), 1)
        if code:
            set_value(path, [0x80, data[0], code], True)


def StartNotify(self):
    self.UpdateProperties(CHAR_IFACE, {'Notifying': dbus.Boolean(True)})


def StopNotify(self):
    self.UpdateProperties(CHAR_IFACE, {'Notifying': dbus.Boolean(False)})


def DescReadValue(self, _options):
    return dbus.Array(self.props[DESC_IFACE]['Value'], signature='y')


def DescWriteValue(self, value, _options):
    self.props[DESC_IFACE]['Value'] = dbus.Array(value, signature='y')


def add_gatt(address):
    dev = device_path(address)
    if dev + '/service0001' in mockobject.objects:
        return
    _name, _adv, _rssi, services = DEVICES[address]
    handle = 1
    for service, characteristics in services:
        spath = f'{dev}/service{handle:04x}'
        handle += 1
        manager().AddObject(spath, SERVICE_IFACE, {
            'UUID': dbus.String(uuid16(service)),
            'Primary': dbus.Boolean(True),
            'Device': dbus.ObjectPath(dev),
            'Includes': dbus.Array([], signature='o'),
        }, [])
        emit_added(spath)
        for characteristic, flags, value in characteristics:
            cpath = f'{spath}/char{handle:04x}'
            handle += 1
            manager().AddObject(cpath, CHAR_IFACE, {
                'UUID': dbus.String(uuid16(characteristic)),
                'Service': dbus.ObjectPath(spath),
                'Flags': dbus.Array(flags, signature='s'),
                'Value': dbus.Array([dbus.Byte(b) for b in value], signature='y'),
                'Notifying': dbus.Boolean(False),
            }, [
                ('ReadValue', 'a{sv}', 'ay', ReadValue),
                ('WriteValue', 'aya{sv}', '', WriteValue),
                ('StartNotify', '', '', StartNotify),
                ('StopNotify', '', '', StopNotify),
            ])
            emit_added(cpath)
            if 'notify' in flags or 'indicate' in flags:
                dpath = f'{cpath}/desc{handle:04x}'
                handle += 1
                manager().AddObject(dpath, DESC_IFACE, {
                    'UUID': dbus.String(uuid16(0x2902)),
                    'Characteristic': dbus.ObjectPath(cpath),
                    'Value': dbus.Array([dbus.Byte(0), dbus.Byte(0)], signature='y'),
                    'Flags': dbus.Array(['read', 'write'], signature='s'),
                }, [
                    ('ReadValue', 'a{sv}', 'ay', DescReadValue),
                    ('WriteValue', 'aya{sv}', '', DescWriteValue),
                ])
                emit_added(dpath)


# --- Device methods -----------------------------------------------------------

def Connect(self):
    address = str(self.props[DEVICE_IFACE]['Address'])
    STATE['connects'][address] = STATE['connects'].get(address, 0) + 1
    if address in STATE['unconnectable']:
        raise dbus.exceptions.DBusException('Connection failed', name='org.bluez.Error.Failed')
    if not mockobject.objects[ADAPTER].props[ADAPTER_IFACE]['Powered']:
        raise dbus.exceptions.DBusException('Not powered', name='org.bluez.Error.NotReady')
    add_gatt(address)
    self.UpdateProperties(DEVICE_IFACE, {'Connected': dbus.Boolean(True)})
    self.UpdateProperties(DEVICE_IFACE, {'ServicesResolved': dbus.Boolean(True)})


def Disconnect(self):
    self.UpdateProperties(DEVICE_IFACE, {'ServicesResolved': dbus.Boolean(False)})
    self.UpdateProperties(DEVICE_IFACE, {'Connected': dbus.Boolean(False)})


def add_device(address):
    path = device_path(address)
    if path in mockobject.objects:
        return
    name, advertised, rssi, _services = DEVICES[address]
    manager().AddObject(path, DEVICE_IFACE, {
        'Address': dbus.String(address),
        'AddressType': dbus.String('public'),
        'Name': dbus.String(name),
        'Alias': dbus.String(name),
        'Adapter': dbus.ObjectPath(ADAPTER),
        'Paired': dbus.Boolean(False),
        'Trusted': dbus.Boolean(False),
        'Blocked': dbus.Boolean(False),
        'LegacyPairing': dbus.Boolean(False),
        'Connected': dbus.Boolean(False),
        'ServicesResolved': dbus.Boolean(False),
        'RSSI': dbus.Int16(rssi),
        'UUIDs': dbus.Array([uuid16(s) for s in advertised], signature='s'),
    }, [
        ('Connect', '', '', Connect),
        ('Disconnect', '', '', Disconnect),
    ])
    emit_added(path)


# --- Adapter methods ----------------------------------------------------------

def StartDiscovery(self):
    self.UpdateProperties(ADAPTER_IFACE, {'Discovering': dbus.Boolean(True)})
    for address in DEVICES:
        add_device(address)


def StopDiscovery(self):
    self.UpdateProperties(ADAPTER_IFACE, {'Discovering': dbus.Boolean(False)})


def RemoveDevice(self, path):
    prefix = str(path)
    for p in sorted([p for p in mockobject.objects if p == prefix or p.startswith(prefix + '/')], reverse=True):
        interfaces = list(mockobject.objects[p].props.keys())
        manager().RemoveObject(p)
        manager().EmitSignal(OBJECT_MANAGER_IFACE, 'InterfacesRemoved', 'oas',
                             [dbus.ObjectPath(p), dbus.Array(interfaces, signature='s')])


# --- Object manager -----------------------------------------------------------

@dbus.service.method(OBJECT_MANAGER_IFACE, in_signature='', out_signature='a{oa{sa{sv}}}',
                     async_callbacks=('reply', 'error'))
def GetManagedObjects(self, reply, error):
    def answer():
        try:
            reply(dbus.Dictionary({dbus.ObjectPath(path): obj.props for path, obj in mockobject.objects.items()
                                   if path != '/'}, signature='oa{sa{sv}}'))
        except Exception as e:  # pylint: disable=broad-except
            error(e)
        return False

    late = STATE['late']
    STATE['late'] = 0
    if late:
        GLib.timeout_add(late, answer)
    else:
        answer()


# --- Test control -------------------------------------------------------------

def Push(self, address, uuid, value):
    path = characteristic_path(address, uuid)
    if path:
        set_value(path, [int(b) for b in value], True)


def DropLink(self, address):
    path = device_path(address)
    if path in mockobject.objects:
        Disconnect(mockobject.objects[path])


def SetReply(self, address, op, code):
    STATE['replies'][(str(address), int(op))] = int(code)


def Writes(self, address, uuid):
    path = characteristic_path(address, uuid)
    return dbus.Array([dbus.Array([dbus.Byte(b) for b in w], signature='y')
                       for w in STATE['writes'].get(path, [])], signature='ay')


def Reset(self):
    STATE['replies'].clear()
    STATE['writes'].clear()
    STATE['connects'].clear()
    STATE['unconnectable'].clear()
    STATE['late'] = 0


def SetConnectable(self, address, connectable):
    if connectable:
        STATE['unconnectable'].discard(str(address))
    else:
        STATE['unconnectable'].add(str(address))


def Connects(self, address):
    return dbus.UInt32(STATE['connects'].get(str(address), 0))


def Advertise(self, address, rssi):
    path = device_path(str(address))
    if path in mockobject.objects:
        mockobject.objects[path].UpdateProperties(DEVICE_IFACE, {'RSSI': dbus.Int16(rssi)})


def AnswerLate(self, ms):
    STATE['late'] = int(ms)


def SetPowered(self, powered):
    adapter = mockobject.objects[ADAPTER]
    if not powered:
        for address in DEVICES:
            path = device_path(address)
            if path in mockobject.objects and mockobject.objects[path].props[DEVICE_IFACE]['Connected']:
                Disconnect(mockobject.objects[path])
    adapter.UpdateProperties(ADAPTER_IFACE, {'Powered': dbus.Boolean(powered)})


def load(mock, _parameters):
    STATE['manager'] = mock
    mock.AddObject('/org/bluez', 'org.bluez.AgentManager1', {}, [
        ('RegisterAgent', 'os', '', ''),
        ('RequestDefaultAgent', 'o', '', ''),
        ('UnregisterAgent', 'o', '', ''),
    ])
    mockobject.objects['/org/bluez'].AddMethods(CONTROL_IFACE, [
        ('Push', 'ssay', '', Push),
        ('DropLink', 's', '', DropLink),
        ('SetReply', 'syy', '', SetReply),
        ('Writes', 'ss', 'aay', Writes),
        ('SetPowered', 'b', '', SetPowered),
        ('Reset', '', '', Reset),
        ('SetConnectable', 'sb', '', SetConnectable),
        ('Connects', 's', 'u', Connects),
        ('Advertise', 'sn', '', Advertise),
        ('AnswerLate', 'u', '', AnswerLate),
    ])
    # Served by hand so that an answer can come late without holding up the fake.
    mock.methods[OBJECT_MANAGER_IFACE]['GetManagedObjects'] = ('', 'a{oa{sa{sv}}}', None, GetManagedObjects)
    mock.AddObject(ADAPTER, ADAPTER_IFACE, {
        'Address': dbus.String('00:11:22:33:44:55'),
        'AddressType': dbus.String('public'),
        'Name': dbus.String('fake'),
        'Alias': dbus.String('fake'),
        'Class': dbus.UInt32(0),
        'Powered': dbus.Boolean(True),
        'Discoverable': dbus.Boolean(False),
        'Pairable': dbus.Boolean(True),
        'Discovering': dbus.Boolean(False),
        'DiscoverableTimeout': dbus.UInt32(180),
        'PairableTimeout': dbus.UInt32(0),
        'UUIDs': dbus.Array([], signature='s'),
        'Modalias': dbus.String('usb:v1D6Bp0246d0540'),
    }, [
        ('StartDiscovery', '', '', StartDiscovery),
        ('StopDiscovery', '', '', StopDiscovery),
        ('RemoveDevice', 'o', '', RemoveDevice),
        ('SetDiscoveryFilter', 'a{sv}', '', ''),
        ('GetDiscoveryFilters', '', 'as', 'ret = ["UUIDs", "RSSI", "Transport"]'),
    ])
    emit_added(ADAPTER)
