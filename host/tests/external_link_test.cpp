// Which links the desktop may open: parsed as a browser parses them, then only web and e-mail.
#include "lib/external_link.hpp"

#include <gtest/gtest.h>

namespace ledgora {
namespace {

TEST(ExternalLink, OnlyWebAndMailLinksThatParsePass) {
  const std::string invalid = "Enlace inválido.";
  const std::string not_allowed = "Tipo de enlace no permitido.";
  struct Case {
    const char* url;
    std::string error;  // empty: allowed
  };
  const Case cases[] = {
      {"https://www.sat.gob.mx/", ""},
      {"HTTPS://Example.COM/Ruta?q=1#a", ""},
      {"http://127.0.0.1:8080/x", ""},
      {"http://[::1]:3000/", ""},
      {"https://usuario:clave@example.com", ""},
      {"https://münchen.de/", ""},
      {"https:example.com", ""},
      {"  https://example.com  ", ""},
      {"mailto:contador@example.com?subject=Balanza", ""},
      {"MailTo:contador@example.com", ""},
      {"javascript:alert(1)", not_allowed},
      {"JavaScript:alert(1)", not_allowed},
      {"file:///etc/passwd", not_allowed},
      {"data:text/html,<b>hola</b>", not_allowed},
      {"ftp://example.com/a", not_allowed},
      {"ledgora://app/index.html", not_allowed},
      {"Visita la página del SAT", invalid},
      {"", invalid},
      {"www.sat.gob.mx", invalid},
      {"/proyectos", invalid},
      {"1https://example.com", invalid},
      {"https://", invalid},
      {"https://exa mple.com/", invalid},
      {"https://example.com:99999/", invalid},
      {"https://example.com:8o/", invalid},
      {"https://[::1/", invalid},
      {"http://1.2.3.256/", invalid},
      {"http://0x100000000/", invalid},
      {"https://usuario@/", invalid},
  };
  for (const auto& c : cases) {
    auto checked = check_external_link(c.url);
    if (c.error.empty())
      EXPECT_TRUE(checked.ok()) << c.url << ": " << checked.error();
    else {
      ASSERT_FALSE(checked.ok()) << c.url;
      EXPECT_EQ(checked.error(), c.error) << c.url;
    }
  }
}

}  // namespace
}  // namespace ledgora
