#include "web/pages.h"

namespace qx {

// Colours: text #1b1b1b on #fff or #f6f7f9, links #1f4e79, refusals #a00,
// the focus ring #0b3d91 (9:1 on white), white on the header's #1f4e79;
// each pair of text 4.5:1 at least, of a graphic 3:1.
const std::string_view kStyleSheet = R"css(:root { color-scheme: light; }
body { font: 16px/1.45 "DejaVu Sans", system-ui, sans-serif; margin: 0; color: #1b1b1b; background: #f6f7f9; }
header { background: #1f4e79; color: #fff; padding: .6rem 1rem; }
header a { color: #fff; text-decoration: none; font-weight: bold; letter-spacing: .08em; }
main { max-width: 62rem; margin: 0 auto; padding: 1rem; }
a { color: #1f4e79; }
h1 { font-size: 1.6rem; margin: .6rem 0; overflow-wrap: anywhere; }
h2 { font-size: 1.25rem; margin: 1.4rem 0 .5rem; }
form > h2:first-child, section > h2:first-child { margin-top: 0; }
form, section { background: #fff; border: 1px solid #d5d9e0; border-radius: 6px; padding: 1rem; margin: 0 0 1rem; }
fieldset { border: 1px solid #d5d9e0; border-radius: 4px; margin: 0 0 1rem; padding: .5rem .8rem; min-width: 0; }
legend { font-weight: bold; padding: 0 .3rem; }
details.group { border: 1px solid #d5d9e0; border-radius: 4px; margin: 0 0 1rem; padding: .2rem .8rem; }
details.group > summary { font-weight: bold; padding: .4rem 0; }
details.group > fieldset { border: 0; padding: 0; margin: 0 0 .5rem; }
.hidden-legend { position: absolute; width: 1px; height: 1px; overflow: hidden; clip-path: inset(50%); white-space: nowrap; }
.field { display: grid; grid-template-columns: minmax(10rem, 18rem) minmax(8rem, 1fr); gap: .2rem 1rem;
         margin: .55rem 0; align-items: center; }
.field label { font-weight: 500; }
.field .refusal { grid-column: 2; grid-row: 2; }
input, select, button { font: inherit; padding: .4rem .5rem; border: 1px solid #6b7588; border-radius: 4px;
                        min-width: 0; max-width: 100%; box-sizing: border-box; }
:focus-visible { outline: 3px solid #0b3d91; outline-offset: 2px; }
header a:focus-visible { outline-color: #fff; }
button { background: #1f4e79; color: #fff; border-color: #1f4e79; padding: .5rem 1.2rem; cursor: pointer; }
.refusal { color: #a00; font-weight: bold; margin: 0; }
.notice { color: #a00; font-weight: bold; }
[aria-invalid="true"] { border: 2px solid #a00; }
.error-summary { border: 3px solid #a00; border-radius: 6px; background: #fff; padding: .8rem 1rem; margin: 0 0 1rem; }
.error-summary h2 { margin: 0 0 .4rem; color: #a00; }
.error-summary ul { margin: 0; padding-left: 1.2rem; }
.error-summary a { color: #a00; font-weight: bold; }
.headline { margin: 0 0 .8rem; display: flex; flex-wrap: wrap; align-items: baseline; gap: .2rem 1rem; }
.headline-label { font-size: 1.15rem; font-weight: 500; }
.headline-figure { font-size: 2.2rem; font-weight: bold; font-variant-numeric: tabular-nums; }
dl.summary { display: grid; grid-template-columns: max-content max-content; gap: .2rem 1.5rem; margin: 0; }
dl.summary > div { display: contents; }
dl.summary dt { font-weight: 500; }
dl.summary dd { margin: 0; text-align: right; font-variant-numeric: tabular-nums; }
img.chart { width: 100%; height: auto; max-width: 48rem; display: block; }
.scroll { overflow-x: auto; max-width: 100%;
          /* A shadow at an edge where more of the table lies beyond it. */
          background: linear-gradient(to right, #fff 30%, rgba(255, 255, 255, 0)) left / 2rem 100% no-repeat local,
                      linear-gradient(to left, #fff 30%, rgba(255, 255, 255, 0)) right / 2rem 100% no-repeat local,
                      radial-gradient(farthest-side at 0 50%, rgba(0, 0, 0, .3), rgba(0, 0, 0, 0)) left / .8rem 100% no-repeat scroll,
                      radial-gradient(farthest-side at 100% 50%, rgba(0, 0, 0, .3), rgba(0, 0, 0, 0)) right / .8rem 100% no-repeat scroll; }
.scroll::-webkit-scrollbar { height: .6rem; }
.scroll::-webkit-scrollbar-thumb { background: #6b7588; border-radius: .3rem; }
.scroll::-webkit-scrollbar-track { background: #e3e6eb; }
table { border-collapse: collapse; margin: .3rem 0 1rem; font-variant-numeric: tabular-nums; }
caption { text-align: left; font-weight: bold; font-size: 1.25rem; padding: 0 0 .5rem; }
th, td { padding: .2rem .6rem; border-bottom: 1px solid #e3e6eb; text-align: left; white-space: nowrap; }
th.num, td.num { text-align: right; }
thead th { border-bottom: 2px solid #6b7588; white-space: normal; vertical-align: bottom; min-width: 4.5rem; }
/* The year of each row stays in view while the figures scroll. */
.scroll tbody td:first-child, .scroll thead th:first-child { position: sticky; left: 0; background: #fff; }
#months tbody td:first-child, #months thead th:first-child { position: static; }
table.comparison caption { font-size: 1.05rem; }
details { margin: .2rem 0; }
summary { cursor: pointer; padding: .2rem 0; }
ul.downloads { padding-left: 1.2rem; }
ul.downloads li { margin: .25rem 0; }
@media (max-width: 40rem) {
  main { padding: .5rem; }
  form, section { padding: .75rem; }
  .field { grid-template-columns: 1fr; }
  .field .refusal { grid-column: 1; grid-row: auto; }
  .headline-figure { font-size: 1.9rem; }
  dl.summary { grid-template-columns: max-content 1fr; gap: .2rem .8rem; }
  /* The comparison stacks: each row's label, then its two figures named. */
  table.comparison, table.comparison tbody, table.comparison tr, table.comparison th, table.comparison td { display: block; }
  table.comparison thead { display: none; }
  table.comparison caption { display: block; padding-top: .8rem; }
  table.comparison tr { padding: .3rem 0; border-bottom: 1px solid #e3e6eb; }
  table.comparison th, table.comparison td { border: 0; padding: .05rem 0; white-space: normal; }
  table.comparison td { display: flex; justify-content: space-between; gap: 1rem; }
  table.comparison td::before { content: attr(data-label); color: #4a5262; }
}
/* The whole payment's parts, the cost of credit and the offers: labels that wrap on a phone. */
#whole-payment th, #whole-payment td, #cost-of-credit th,
#cost-of-credit td, #offers th, #offers td { white-space: normal; }
#whole-payment td.num, #offers td.num { white-space: nowrap; }
#whole-payment table, #offers table { width: 100%; }
#whole-payment-bar { display: block; margin: .6rem 0; }
.swatch { white-space: nowrap; }
#offers th.part, #offers dt.part { font-weight: normal; padding-left: 1.2rem; }
#offers tbody th { font-weight: 500; }
.offer-cards { display: none; }
.offer-card dl { display: grid; grid-template-columns: 1fr max-content; gap: .15rem 1rem; margin: 0 0 1rem; }
.offer-card dd { margin: 0; text-align: right; font-variant-numeric: tabular-nums; }
.offer-card h3 { margin: .8rem 0 .3rem; }
@media (max-width: 40rem) {
  #whole-payment th, #whole-payment td, #offers th, #offers td { padding: .2rem .25rem; }
  .offers-table { display: none; }
  .offer-cards { display: block; }
}
#cost-of-credit dl { margin: 0; }
#cost-of-credit dt { font-weight: bold; margin-top: .5rem; }
#cost-of-credit dd { margin: 0; }
#cost-of-credit .figure { font-variant-numeric: tabular-nums; font-size: 1.1rem; font-weight: bold; }
#cost-of-credit .meaning { color: #444; font-size: .9rem; }
@media print {
  body { background: #fff; font-size: 10pt; }
  header, form, nav, #downloads, .error-summary { display: none; }
  section { border: 0; padding: 0; margin: 0 0 .8rem; }
  main { max-width: none; padding: 0; }
  h1 { margin-top: 0; }
  h2, caption { break-after: avoid; }
  #chart-section, #answer, #terms-section, tr { break-inside: avoid; }
  /* The year table starts a page rather than leave its header alone at a foot. */
  #years { break-inside: avoid; }
  thead { display: table-header-group; }
  .scroll { overflow: visible; background: none; }
  th, td { padding: .1rem .4rem; }
  /* Small enough to stand on the first page under the answer. */
  img.chart { max-width: 30rem; }
  /* Only the years opened are printed: closed headings would waste a page. */
  #months details:not([open]) { display: none; }
  #months:not(:has(details[open])) { display: none; }
  details[open] > summary { font-weight: bold; list-style: none; break-after: avoid; }
  a { color: inherit; text-decoration: none; }
}
)css";

}  // namespace qx
