// The X server's clock read over a connection to a server the test plays:
// its notice for the window gives the time; silence, a refusal or a closed
// connection give a failure, and the process lives on.
#include <gtest/gtest.h>

#ifdef OV_HAVE_XCB
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <thread>

#include "viewer/gl/server_clock.h"

namespace {

constexpr std::uint32_t kWindow = 0x00200001;

// An event (type 0: an error) of 32 bytes in the client's byte order:
// type, sequence 1, the window, and for a property notice its atom and time.
void Send(int fd, int type, std::uint32_t window, std::uint32_t time = 0) {
  std::uint32_t wire[8] = {static_cast<std::uint32_t>(type) | 1u << 16, window, XCB_ATOM_WM_NAME, time};
  EXPECT_EQ(write(fd, wire, sizeof wire), static_cast<ssize_t>(sizeof wire));
}

TEST(ServerClockTest, OnlyTheWindowsNoticeGivesTheTime) {
  enum Answer { kNotice, kOtherWindowFirst, kRefusal, kSilence, kHangup };
  const struct {
    Answer answer;
    bool read;
    std::uint32_t time;
  } cases[] = {{kNotice, true, 4242}, {kOtherWindowFirst, true, 77}, {kRefusal, false, 0},
               {kSilence, false, 0},  {kHangup, false, 0}};
  for (const auto& c : cases) {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    // The setup is answered once asked for (12 bytes, no authorisation):
    // no vendor, formats or screens, and room for window ids.
    std::thread server([fd = fds[1]] {
      char request[12];
      for (size_t got = 0; got < sizeof request;) {
        const ssize_t n = read(fd, request + got, sizeof request - got);
        if (n <= 0) return;
        got += static_cast<size_t>(n);
      }
      xcb_setup_t setup{};
      setup.status = 1;
      setup.protocol_major_version = 11;
      setup.length = (sizeof setup - 8) / 4;
      setup.resource_id_base = 0x00200000;
      setup.resource_id_mask = 0x001FFFFF;
      setup.maximum_request_length = 0xFFFF;
      EXPECT_EQ(write(fd, &setup, sizeof setup), static_cast<ssize_t>(sizeof setup));
    });
    xcb_connection_t* conn = xcb_connect_to_fd(fds[0], nullptr);
    server.join();
    ASSERT_EQ(xcb_connection_has_error(conn), 0);
    if (c.answer == kOtherWindowFirst) Send(fds[1], XCB_PROPERTY_NOTIFY, kWindow + 1, 1);
    if (c.answer == kNotice || c.answer == kOtherWindowFirst) Send(fds[1], XCB_PROPERTY_NOTIFY, kWindow, c.time);
    if (c.answer == kRefusal) Send(fds[1], 0, kWindow);
    if (c.answer == kHangup) close(fds[1]);
    std::uint32_t ms = 0;
    EXPECT_EQ(ReadServerTime(conn, kWindow, 20, &ms), c.read) << c.answer;
    EXPECT_EQ(ms, c.time) << c.answer;
    xcb_disconnect(conn);
    if (c.answer != kHangup) close(fds[1]);
  }
}

}  // namespace
#endif
