// A desktop session manager reduced to what the end-to-end run needs: it
// listens for the program (X Session Management Protocol over ICE), lets it
// register, and on SIGUSR1 asks it to save and quit, as a logout does
// (SaveYourself: both, shutdown, no interaction).  It prints its address
// (the value for SESSION_MANAGER) on the first line of standard output and
// "quit-asked" once it has asked.  Ends on SIGTERM.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <sys/select.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Capacity of the connections table; a connection accepted beyond this count is not stored, so its
// socket is never polled.
#define MAX_CONNECTIONS 16

// The signal handlers only set these flags; every ICE and SM call is made from the main loop,
// which reads them on each pass.
static volatile sig_atomic_t askToQuit = 0;
static volatile sig_atomic_t ending = 0;
// The client that will be asked to save. It is set on registration and cleared when its connection
// closes, so a later registration replaces an earlier one.
static SmsConn client = NULL;
static IceConn connections[MAX_CONNECTIONS];
static int connectionCount = 0;

static void onUsr1(int sig) {
  (void)sig;
  askToQuit = 1;
}
static void onTerm(int sig) {
  (void)sig;
  ending = 1;
}

// Accepts any host. It serves both as the host-based check given to SmsInitialize and as the one
// set on each listener, so a client connects without authentication data.
static Bool allowLocal(char* hostName) {
  (void)hostName;
  return True;
}

// Frees the id the client offered and replies with a freshly generated one, or with a fixed id
// when generation returns null.
static Status registerClient(SmsConn conn, SmPointer data, char* previousId) {
  (void)data;
  free(previousId);
  char* id = SmsGenerateClientID(conn);
  SmsRegisterClientReply(conn, id ? id : (char*)"test-client");
  free(id);
  client = conn;
  return 1;
}
// The interaction and save-request callbacks do nothing, because the request this manager sends
// asks for no interaction.
static void interactRequest(SmsConn conn, SmPointer data, int dialogType) { (void)conn, (void)data, (void)dialogType; }
static void interactDone(SmsConn conn, SmPointer data, Bool cancel) { (void)conn, (void)data, (void)cancel; }
static void saveYourselfRequest(SmsConn conn, SmPointer data, int type, Bool shutdown, int style, Bool fast,
                                Bool global) {
  (void)conn, (void)data, (void)type, (void)shutdown, (void)style, (void)fast, (void)global;
}
// Grants phase 2 at once, so a client that asks for it can go on to report its save done.
static void saveYourselfPhase2(SmsConn conn, SmPointer data) { SmsSaveYourselfPhase2(conn), (void)data; }
// Whatever the success flag says, the finished client is told to die, which completes the logout
// the signal stands for.
static void saveYourselfDone(SmsConn conn, SmPointer data, Bool success) {
  (void)data, (void)success;
  SmsDie(conn);
}
// Dropping the client pointer keeps the main loop from sending a save request on a closed
// connection.
static void closeConnection(SmsConn conn, SmPointer data, int count, char** reasons) {
  (void)data;
  SmFreeReasons(count, reasons);
  if (conn == client) client = NULL;
  SmsCleanUp(conn);
}
// Properties are neither kept nor returned; these callbacks only free what the library hands over.
static void setProperties(SmsConn conn, SmPointer data, int count, SmProp** props) {
  (void)conn, (void)data;
  for (int i = 0; i < count; ++i) SmFreeProperty(props[i]);
  free(props);
}
static void deleteProperties(SmsConn conn, SmPointer data, int count, char** names) {
  (void)conn, (void)data;
  for (int i = 0; i < count; ++i) free(names[i]);
  free(names);
}
static void getProperties(SmsConn conn, SmPointer data) {
  (void)data;
  SmsReturnProperties(conn, 0, NULL);
}

// Each bit in the mask must have its callback assigned below, so the two must be changed together.
static Status newClient(SmsConn conn, SmPointer data, unsigned long* mask, SmsCallbacks* cb, char** failure) {
  (void)conn, (void)data, (void)failure;
  *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
          SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
          SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
          SmsGetPropertiesProcMask;
  cb->register_client.callback = registerClient;
  cb->interact_request.callback = interactRequest;
  cb->interact_done.callback = interactDone;
  cb->save_yourself_request.callback = saveYourselfRequest;
  cb->save_yourself_phase2_request.callback = saveYourselfPhase2;
  cb->save_yourself_done.callback = saveYourselfDone;
  cb->close_connection.callback = closeConnection;
  cb->set_properties.callback = setProperties;
  cb->delete_properties.callback = deleteProperties;
  cb->get_properties.callback = getProperties;
  return 1;
}

int main(void) {
  char error[256];
  signal(SIGUSR1, onUsr1);
  signal(SIGTERM, onTerm);
  signal(SIGPIPE, SIG_IGN);  // a client that ends at once closes its connection
  // Must precede listening, since it registers the SM protocol that accepted ICE connections then
  // negotiate.
  if (!SmsInitialize("kwo-test-sm", "1.0", newClient, NULL, allowLocal, sizeof error, error)) {
    fprintf(stderr, "SmsInitialize: %s\n", error);
    return 1;
  }
  int listenCount = 0;
  IceListenObj* listeners = NULL;
  if (!IceListenForConnections(&listenCount, &listeners, sizeof error, error)) {
    fprintf(stderr, "IceListenForConnections: %s\n", error);
    return 1;
  }
  for (int i = 0; i < listenCount; ++i) IceSetHostBasedAuthProc(listeners[i], allowLocal);
  // This network id list is the SESSION_MANAGER value; it is flushed at once so the reader gets it
  // before any client connects.
  char* address = IceComposeNetworkIdList(listenCount, listeners);
  printf("%s\n", address);
  fflush(stdout);
  int asked = 0;
  while (!ending) {
    // The asked flag limits the request to one per run, and a SIGUSR1 that arrives before any
    // registration waits until a client exists.
    if (askToQuit && client && !asked) {
      SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleNone, False);
      asked = 1;
      printf("quit-asked\n");
      fflush(stdout);
    }
    fd_set fds;
    FD_ZERO(&fds);
    int top = -1;
    for (int i = 0; i < listenCount; ++i) {
      int fd = IceGetListenConnectionNumber(listeners[i]);
      FD_SET(fd, &fds);
      if (fd > top) top = fd;
    }
    for (int i = 0; i < connectionCount; ++i) {
      int fd = IceConnectionNumber(connections[i]);
      FD_SET(fd, &fds);
      if (fd > top) top = fd;
    }
    // The 100 ms timeout makes the loop check the signal flags at least that often, and a select
    // cut short by a signal just starts the next pass.
    struct timeval wait = {0, 100000};
    if (select(top + 1, &fds, NULL, NULL, &wait) <= 0) continue;
    for (int i = 0; i < listenCount; ++i) {
      if (!FD_ISSET(IceGetListenConnectionNumber(listeners[i]), &fds)) continue;
      IceAcceptStatus status;
      IceConn conn = IceAcceptConnection(listeners[i], &status);
      if (conn && connectionCount < MAX_CONNECTIONS) connections[connectionCount++] = conn;
    }
    for (int i = 0; i < connectionCount; ++i) {
      IceConn conn = connections[i];
      if (!FD_ISSET(IceConnectionNumber(conn), &fds)) continue;
      // While ICE setup is pending, processing messages advances the setup; errors there are not
      // acted on.
      if (IceConnectionStatus(conn) == IceConnectPending) {
        IceProcessMessages(conn, NULL, NULL);
        continue;
      }
      // On an I/O error, the last table entry moves into this slot and i steps back, so the moved
      // connection is still checked in this pass.
      if (IceProcessMessages(conn, NULL, NULL) == IceProcessMessagesIOError) {
        IceSetShutdownNegotiation(conn, False);
        IceCloseConnection(conn);
        connections[i] = connections[--connectionCount];
        --i;
      }
    }
  }
  return 0;
}
