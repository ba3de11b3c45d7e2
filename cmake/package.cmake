# `cpack -G DEB` in the build folder writes vorelin_VERSION_ARCH.deb from the install rules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorelin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vorelin maintainers")
set(CPACK_PACKAGE_CONTACT "Vorelin maintainers <maintainers@vorelin.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "trainer for discretionary stock trading")
set(CPACK_PACKAGE_DESCRIPTION
    "Replays one stock's historical price bars one at a time and lets the
trainee buy and sell at each revealed close against a simulated account
with per-mille commissions. Every trade is journalled with a screenshot of
the chart; an equity curve, statistics and a session report show the
results. The chart has up to nine indicator panes of formulas in a
stock-indicator formula language, with 37 built-in indicators and a
library for the trainee's own.
The package also holds the command-line tools (sample market, CSV import,
formula runner, chart renderer, scripted replay) and the login and quote
servers for a class.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not found by dpkg-shlibdeps: the Chinese fonts the chart and the statistics are drawn in,
# and Qt's own Chinese texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, fonts-wqy-zenhei, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
