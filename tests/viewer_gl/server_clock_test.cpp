// The X server's clock read on a connection to a server of the test's own:
// its notice gives the time; silence, a refusal or a closed connection give
// a failure, and the process lives on.
#include <gtest/gtest.h>

#ifdef OV_HAVE_XCB
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstring>
#include <thread>

#include "viewer/gl/server_clock.h"

namespace {

// The client end of a socket pair whose other end plays the server: a
// thread answers the connection's setup once the client has asked for it;
// everything after it is what a case sends.
class FakeServer {
 public:
  FakeServer() {
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, m_fds), 0);
    std::thread setupAnswer([this] {
      unsigned char request[12];  // no authorisation follows
      size_t got = 0;
      while (got < sizeof request) {
        const ssize_t n = read(m_fds[1], request + got, sizeof request - got);
        if (n <= 0) return;
        got += static_cast<size_t>(n);
      }
      xcb_setup_t setup{};
      setup.status = 1;
      setup.protocol_major_version = 11;
      setup.length = (sizeof setup - 8) / 4;  // no vendor, formats or screens
      setup.resource_id_base = 0x00200000;
      setup.resource_id_mask = 0x001FFFFF;
      setup.maximum_request_length = 0xFFFF;
      Send(&setup, sizeof setup);
    });
    m_conn = xcb_connect_to_fd(m_fds[0], nullptr);
    setupAnswer.join();
  }
  ~FakeServer() {
    xcb_disconnect(m_conn);  // closes the client end
    Hangup();
  }
  xcb_connection_t* Connection() const { return m_conn; }
  void Send(const void* bytes, size_t n) { EXPECT_EQ(write(m_fds[1], bytes, n), static_cast<ssize_t>(n)); }
  void Hangup() {
    if (m_fds[1] >= 0) close(m_fds[1]);
    m_fds[1] = -1;
  }

 private:
  int m_fds[2] = {-1, -1};
  xcb_connection_t* m_conn = nullptr;
};

constexpr std::uint32_t kWindow = 0x00200001;

void SendNotice(FakeServer& server, std::uint32_t window, std::uint32_t time) {
  unsigned char wire[32] = {};
  xcb_property_notify_event_t e{};
  e.response_type = XCB_PROPERTY_NOTIFY;
  e.sequence = 1;
  e.window = window;
  e.atom = XCB_ATOM_WM_NAME;
  e.time = time;
  std::memcpy(wire, &e, sizeof e);
  server.Send(wire, sizeof wire);
}

void SendBadWindow(FakeServer& server) {
  xcb_generic_error_t e{};
  e.response_type = 0;
  e.error_code = XCB_WINDOW;
  e.sequence = 1;
  e.resource_id = kWindow;
  e.major_code = XCB_CHANGE_PROPERTY;
  server.Send(&e, sizeof e);
}

TEST(ServerClockTest, OnlyTheWindowsNoticeGivesTheTime) {
  enum class Answer { Notice, OtherWindowThenNotice, Refusal, Silence, Hangup };
  const struct {
    Answer answer;
    bool read;
    std::uint32_t time;
  } cases[] = {
      {Answer::Notice, true, 4242},  {Answer::OtherWindowThenNotice, true, 77}, {Answer::Refusal, false, 0},
      {Answer::Silence, false, 0},   {Answer::Hangup, false, 0},
  };
  for (const auto& c : cases) {
    FakeServer server;
    ASSERT_EQ(xcb_connection_has_error(server.Connection()), 0);
    switch (c.answer) {
      case Answer::Notice:
        SendNotice(server, kWindow, c.time);
        break;
      case Answer::OtherWindowThenNotice:
        SendNotice(server, kWindow + 1, 1);
        SendNotice(server, kWindow, c.time);
        break;
      case Answer::Refusal:
        SendBadWindow(server);
        break;
      case Answer::Silence:
        break;
      case Answer::Hangup:
        server.Hangup();
        break;
    }
    std::uint32_t ms = 0;
    EXPECT_EQ(ReadServerTime(server.Connection(), kWindow, 20, &ms), c.read) << static_cast<int>(c.answer);
    EXPECT_EQ(ms, c.time) << static_cast<int>(c.answer);
  }
}

}  // namespace
#endif
