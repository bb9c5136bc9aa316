/* The host's component framework: the LogicFactory, the object factories, the allocator, the
 * global-interface registry, the log, and the utility and storage services they make. */
#include <stdlib.h>
#include <string.h>

#include "host.h"

/* Plays the host's side of the component interface with C objects whose first field points to a
   table of functions. HostStartFramework fills the tables and has to run before an object here is
   used. From the LogicFactory and HostGetFactory a caller reaches the object factories, which
   check the module name and id and then make stores, encoders, ciphers or controls. Their Destroy
   gives such objects back. Methods check what they are passed with EXPECT, under a label that
   names the table slot, and several record what happened in the shared `observed`. */
typedef struct Object {
  const AbiFn* table;
} Object;

/* The tables are empty until HostStartFramework fills them. One factoryTable serves three
   factories, so their methods must take what differs from the Factory itself. */
static AbiFn logicTable[ABI_SLOTS], factoryTable[ABI_SLOTS], allocatorTable[ABI_SLOTS],
    registryTable[ABI_SLOTS], logTable[ABI_SLOTS], fileStoreTable[ABI_SLOTS],
    encoderTable[ABI_SLOTS], cipherTable[ABI_SLOTS];

/* An ObjectFactory knows the module it stands for and the ids it makes there. */
typedef struct Factory {
  /* The table has to stay the first field: callers hold this object as a DurvexObjectFactory and
     find the table at its start. */
  const AbiFn* table;
  const char* module;
  const char16_t* moduleName;
  /* Unused entries are zero, which Factory_Create must not take for an id. */
  uint32_t ids[4];
} Factory;

static Object logicFactory = {logicTable}, allocator = {allocatorTable}, registry = {registryTable},
              hostLog = {logTable};
/* The first id makes a TextEncoder, the second a CipherService. */
static Factory utilityFactory = {
    factoryTable, "ObjectFactory(5)", u"Plavir.dll", {0x400900b, 0x400900a}};
/* MakeObject has no case of its own for these four ids, so they go to HostMakeControl. */
static Factory uiFactory = {factoryTable,
                            "ObjectFactory(UI)",
                            u"Trovane.dll",
                            {0x1FFF00B, 0x1FFF013, 0x1FFF004, 0x1FFF001}};
static Factory storageFactory = {
    factoryTable, "ObjectFactory(storage)", u"Zemdra.dll", {0x5000002}};
/* Cipher_Encrypt repeats the key every 16 characters, so another key must have at least that many. */
const char* launchKey = "8305169472fdbcea";

/* Services the other files provide. */
void* HostMessageBox(void);
void* HostService(uint32_t id);
void* HostResourceManager(void);
void* HostEventHub(void);

/* LogicFactory. The module makes only message boxes through it. */
static void* DURVEX_MEMBER Logic_Create(DurvexLogicFactory* self, void* owner,
                                        const char16_t* module, uint32_t id) {
  (void)self;
  const char* slot = "LogicFactory.Create (slot 0)";
  EXPECT(owner != NULL, slot, "no owner");
  EXPECT(U16Eq(module, u"Gantrel.dll") && id == 0xC001, slot,
         "module %s, class %#x: the module makes only message boxes (Gantrel.dll, 0xC001) here",
         U16Show(module), (unsigned)id);
  return HostMessageBox();
}
static void DURVEX_MEMBER Logic_Destroy(DurvexLogicFactory* self, void* object, int flag) {
  const char* slot = "LogicFactory.Destroy (slot 1)";
  EXPECT(flag == 0, slot, "flag %d, expected 0", flag);
  AbiGiveBack(object, self, slot);
}
static DurvexObjectFactory* DURVEX_MEMBER Logic_GetUIFactory(DurvexLogicFactory* self) {
  (void)self;
  return (DurvexObjectFactory*)&uiFactory;
}
static DurvexObjectFactory* DURVEX_MEMBER Logic_GetStorageFactory(DurvexLogicFactory* self) {
  (void)self;
  return (DurvexObjectFactory*)&storageFactory;
}
static DurvexResourceManager* DURVEX_MEMBER Logic_GetResourceManager(DurvexLogicFactory* self) {
  (void)self;
  return HostResourceManager();
}
static DurvexGlobalInterfaces* DURVEX_MEMBER Logic_GetGlobalInterfaces(DurvexLogicFactory* self) {
  (void)self;
  return (DurvexGlobalInterfaces*)&registry;
}
static DurvexEventHub* DURVEX_MEMBER Logic_GetEventHub(DurvexLogicFactory* self) {
  (void)self;
  return HostEventHub();
}

/* The FileStore writes for real: the module reads what it stored through the profile reads. */
typedef struct FileStore {
  const AbiFn* table;
  FILE* file;
  char16_t path[260];
  uint32_t written;
} FileStore;

/* Makes the object for an id that Factory_Create has already checked. The factory is recorded as
   the maker, and Factory_Destroy names the same factory when the object goes back. */
static void* MakeObject(Factory* factory, uint32_t id) {
  if (id == 0x5000002) {
    FileStore* store = AbiMake(sizeof *store, "FileStore", factory);
    /* Store_Open demands a null `file`, and nothing here sets it, so a new store relies on AbiMake
       returning zeroed memory. */
    store->table = fileStoreTable;
    AbiName(store, "FileStore");
    return store;
  }
  if (id == 0x400900b || id == 0x400900a) {
    Object* object =
        AbiMake(sizeof *object, id == 0x400900b ? "TextEncoder" : "CipherService", factory);
    object->table = id == 0x400900b ? encoderTable : cipherTable;
    AbiName(object, id == 0x400900b ? "TextEncoder" : "CipherService");
    return object;
  }
  return HostMakeControl(id, factory);
}

static void* DURVEX_MEMBER Factory_Create(DurvexObjectFactory* object, void* owner,
                                          const char16_t* module, uint32_t id) {
  Factory* self = (Factory*)object;
  char slot[80];
  /* The label carries the factory's name, such as "ObjectFactory(5).Create (slot 0)", because the
     three factories share this code. */
  snprintf(slot, sizeof slot, "%s.Create (slot 0)", self->module);
  EXPECT(owner != NULL, slot, "no owner");
  EXPECT(U16Eq(module, self->moduleName), slot, "module %s, expected %s", U16Show(module),
         U16Show(self->moduleName));
  int known = 0;
  /* Id 0 is ruled out first. Without that test the storage factory would accept it, since three of
     its four entries are zero. */
  for (int i = 0; i < 4; ++i)
    known |= id != 0 && self->ids[i] == id;
  EXPECT(known, slot, "id %#x is nothing this factory makes", (unsigned)id);
  return MakeObject(self, id);
}
static void DURVEX_MEMBER Factory_Destroy(DurvexObjectFactory* factory, void* object, int flag) {
  Factory* self = (Factory*)factory;
  char slot[80];
  snprintf(slot, sizeof slot, "%s.Destroy (slot 1)", self->module);
  EXPECT(flag == 0, slot, "flag %d, expected 0", flag);
  /* The kind is checked before the cast, because `object` may be of another kind that has no
     `file` field. */
  if (AbiIsLive(object, "FileStore")) {
    EXPECT(((FileStore*)object)->file == NULL, slot, "the FileStore still has a file open");
  }
  /* The control is reported gone while it is still live, before AbiGiveBack ends its life. */
  if (AbiIsLive(object, "Control")) HostControlGone(object);
  AbiGiveBack(object, self, slot);
}

static void* DURVEX_MEMBER Allocator_Allocate(DurvexHostAllocator* self, void* owner,
                                              uint32_t bytes) {
  (void)self;
  const char* slot = "HostAllocator.Allocate (slot 0)";
  EXPECT(owner != NULL, slot, "no owner");
  /* The largest request accepted is 0xFFFFF bytes, one below 1 MiB. */
  EXPECT(bytes < 0x100000, slot, "%u bytes", (unsigned)bytes);
  return AbiAllocate(bytes);
}
static void DURVEX_MEMBER Allocator_Free(DurvexHostAllocator* self, void* block) {
  (void)self;
  AbiFreeBlock(block, "HostAllocator.Free (slot 1)");
}

static void* DURVEX_MEMBER Registry_GetInterface(DurvexGlobalInterfaces* self, uint32_t id) {
  (void)self;
  void* service = HostService(id);
  EXPECT(service != NULL, "GlobalInterfaces.GetInterface (slot 0)",
         "id %u is no service the module looks up", (unsigned)id);
  return service;
}

/* HostLog: one channel, whose handle a road may change (0 is no failure). Each client that
 * registers is told level 512 through its one slot. */
uint32_t hostChannel = HOST_CHANNEL;
static uint32_t DURVEX_MEMBER Log_OpenChannel(DurvexHostLog* self, const char16_t* name) {
  (void)self;
  EXPECT(U16Eq(name, u"ExternalGame"), "HostLog.OpenChannel (slot 0)", "channel %s", U16Show(name));
  return hostChannel;
}
static int DURVEX_MEMBER Log_WriteLine(DurvexHostLog* self, uint32_t channel,
                                       const char16_t* className, const char16_t* text, int level) {
  (void)self;
  const char* slot = "HostLog.WriteLine (slot 1)";
  EXPECT(channel == hostChannel, slot, "channel %u", (unsigned)channel);
  EXPECT(
      U16Eq(className, u"CExternalGameManager") || U16Eq(className, u"CMoskDirectoryBrowseUILogic"),
      slot, "class name %s", U16Show(className));
  EXPECT(text != NULL && U16Len(text) < 1024, slot, "no text, or one longer than 1023 units");
  EXPECT(level == 512 || level == 128, slot, "level %d", level);
  observed.traceLines += level == 512;
  return 1;
}
static int DURVEX_MEMBER Log_RegisterClient(DurvexHostLog* self, uint32_t channel,
                                            DurvexLogClient* client) {
  (void)self;
  const char* slot = "HostLog.RegisterClient (slot 2)";
  EXPECT(channel == hostChannel, slot, "channel %u", (unsigned)channel);
  EXPECT(client != NULL, slot, "no client");
  const int answer = client->table->SetLevel(client, 512);
  EXPECT(answer == 512, "LogClient.SetLevel (slot 0)", "answered %d to level 512", answer);
  ++observed.levelsSet;
  return 1;
}

/* Starts the store's cycle of Open, Write and Close. Close clears `file`, which allows another
   Open and is required before Factory_Destroy. */
static int DURVEX_MEMBER Store_Open(DurvexFileStore* store, const char16_t* path, int mode) {
  FileStore* self = (FileStore*)store;
  const char* slot = "FileStore.Open (slot 0)";
  EXPECT(self->file == NULL, slot, "a file is open already");
  EXPECT(mode == 1, slot, "mode %d, expected 1 (for writing)", mode);
  /* At most 259 units are accepted, which with the terminator fill `path` exactly. */
  EXPECT(path != NULL && U16Len(path) < 260, slot, "no path, or one of 260 units or more");
  self->file = HostOpenFile(path, "wb");
  EXPECT(self->file != NULL, slot, "cannot write %s", U16Show(path));
  /* The path is copied because Close reports it later, and the count restarts so that a reopened
     store does not add to its last file. */
  U16Copy(self->path, 260, path);
  self->written = 0;
  return 1;
}
static void DURVEX_MEMBER Store_Close(DurvexFileStore* store) {
  FileStore* self = (FileStore*)store;
  EXPECT(self->file != NULL, "FileStore.Close (slot 1)", "no file is open");
  fclose(self->file);
  self->file = NULL;
  /* This counts closed files, not calls of Write: one Open, three Writes and a Close add 1. */
  ++observed.configWrites;
  U16Copy(observed.lastFile, 260, self->path);
  observed.lastFileSize = self->written;
}
static int DURVEX_MEMBER Store_Write(DurvexFileStore* store, const void* data, uint32_t bytes) {
  FileStore* self = (FileStore*)store;
  const char* slot = "FileStore.Write (slot 2)";
  EXPECT(self->file != NULL, slot, "no file is open");
  /* A null pointer is accepted when there are no bytes to write. */
  EXPECT(bytes < 0x10000 && (data != NULL || bytes == 0), slot, "%u bytes at %p", (unsigned)bytes,
         data);
  /* The count grows by the bytes asked for, before the result of fwrite is known. A short write
     shows in the return value, which is then 0. */
  self->written += bytes;
  return fwrite(data, 1, bytes, self->file) == bytes;
}

/* TextEncoder: lowercase hexadecimal, two digits a byte. */
static int DURVEX_MEMBER Encoder_Encode(DurvexTextEncoder* self, const uint8_t* data,
                                        uint32_t length, char16_t* text, uint32_t byteCapacity) {
  (void)self;
  const char* slot = "TextEncoder.Encode (slot 0)";
  /* The capacity is in bytes, so 512 means 256 units. The longest input, 127 bytes, needs 254
     digits and a terminator, 255 units in all. */
  EXPECT(byteCapacity == 512, slot, "capacity %u, expected 512", (unsigned)byteCapacity);
  EXPECT(text != NULL && (data != NULL || length == 0) && length < 128, slot,
         "%u bytes at %p into %p", (unsigned)length, (const void*)data, (void*)text);
  for (uint32_t i = 0; i < length; ++i) {
    /* The high half of the byte comes first: 0x3A becomes '3' and then 'a'. */
    text[2 * i] = u"0123456789abcdef"[data[i] >> 4];
    text[2 * i + 1] = u"0123456789abcdef"[data[i] & 15];
  }
  /* With no input bytes this still leaves a valid empty text. */
  text[2 * length] = 0;
  return 1;
}

/* CipherService, a fixed test-only transformation: each unit's low byte XOR the key byte at
 * its position, one output byte a unit. */
static int DURVEX_MEMBER Cipher_GetOutputSize(DurvexCipherService* self, int textLength) {
  (void)self;
  /* Lengths from 1 to 129 are accepted. The size equals the length because Cipher_Encrypt writes
     one byte a unit. */
  EXPECT(textLength > 0 && textLength < 130, "CipherService.GetOutputSize (slot 0)",
         "text length %d", textLength);
  return textLength;
}
static int DURVEX_MEMBER Cipher_Encrypt(DurvexCipherService* self, const char16_t* text,
                                        int textLength, const char* key, uint8_t* output,
                                        uint32_t* size) {
  (void)self;
  const char* slot = "CipherService.Encrypt (slot 1)";
  EXPECT(text != NULL && textLength >= 0 && (size_t)textLength == U16Len(text), slot,
         "a text length of %d for a text of %d units", textLength,
         text != NULL ? (int)U16Len(text) : -1);
  EXPECT(key != NULL && strcmp(key, launchKey) == 0, slot, "key %s", key ? key : "(null)");
  /* The caller passes the room in `size`. It must equal the text length, which is also the number
     of bytes written, so the value is left as it is. */
  EXPECT(size != NULL && *size == (uint32_t)textLength, slot, "room %d, expected %d",
         size ? (int)*size : -1, textLength);
  EXPECT(AbiIsBlock(output), slot, "the output is no block of the host allocator");
  /* A unit of 0x0141 with a key byte of 0x38 gives 0x0179, stored as 0x79. Position 16 uses the
     first key byte again. */
  for (int i = 0; i < textLength; ++i)
    output[i] = (unsigned char)(text[i] ^ key[i % 16]);
  U16Copy(observed.plainText, 1024, text);
  ++observed.encrypts;
  return 1;
}

/* Returns a plain pointer because the two numbers stand for different interfaces: 5 is an object
   factory, 8 the allocator. */
void* DURVEX_CDECL HostGetFactory(int which) {
  EXPECT(which == 5 || which == 8, "Oxtane.dll GetFactory", "asked for %d", which);
  return which == 5 ? (void*)&utilityFactory : (void*)&allocator;
}
DurvexHostLog* DURVEX_CDECL HostGetLog(void) {
  return (DurvexHostLog*)&hostLog;
}
DurvexLogicFactory* HostLogicFactory(void) {
  return (DurvexLogicFactory*)&logicFactory;
}

void HostStartFramework(void) {
  /* The order of the functions is the slot order that callers rely on and that the labels quote,
     so it must follow the table type. */
  ABI_TABLE(logicTable, DurvexLogicFactoryTable, Logic_Create, Logic_Destroy, Logic_GetUIFactory,
            Logic_GetStorageFactory, Logic_GetResourceManager, Logic_GetGlobalInterfaces,
            Logic_GetEventHub);
  ABI_TABLE(factoryTable, DurvexObjectFactoryTable, Factory_Create, Factory_Destroy);
  ABI_TABLE(allocatorTable, DurvexHostAllocatorTable, Allocator_Allocate, Allocator_Free);
  ABI_TABLE(registryTable, DurvexGlobalInterfacesTable, Registry_GetInterface);
  ABI_TABLE(logTable, DurvexHostLogTable, Log_OpenChannel, Log_WriteLine, Log_RegisterClient);
  ABI_TABLE(fileStoreTable, DurvexFileStoreTable, Store_Open, Store_Close, Store_Write);
  ABI_TABLE(encoderTable, DurvexTextEncoderTable, Encoder_Encode);
  ABI_TABLE(cipherTable, DurvexCipherServiceTable, Cipher_GetOutputSize, Cipher_Encrypt);
  AbiName(&logicFactory, "LogicFactory");
  AbiName(&allocator, "HostAllocator");
  AbiName(&registry, "GlobalInterfaces");
  AbiName(&hostLog, "HostLog");
  AbiName(&utilityFactory, "ObjectFactory(5)");
  AbiName(&uiFactory, "ObjectFactory(UI)");
  AbiName(&storageFactory, "ObjectFactory(storage)");
}
