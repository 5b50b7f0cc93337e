# Writes the shipped style.css: the dark theme's sheet followed by the
# application's own rules, because the application sheet replaces the theme's
# sheet at start-up and the theme's indicators and arrows should stay.
# cmake -DTHEME_SHEET=a -DAPP_SHEET=b -DOUT=c -P stylesheet.cmake
file(READ "${THEME_SHEET}" theme)
file(READ "${APP_SHEET}" app)
file(WRITE "${OUT}" "${theme}\n${app}")
