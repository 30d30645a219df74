import type { TableRowView } from '../../client/types';
import { goalDifferenceText } from './standings';

const numberColumns = ['P', 'W', 'D', 'L', 'GF', 'GA', 'GD', 'Pts'];

// The view delivers the rows already in table order.
export function StandingsTable({ rows }: { rows: readonly TableRowView[] }) {
  return (
    <div class="tbl-scroll">
      <table class="tbl">
        <thead>
          <tr>
            <th style={{ width: 26 }}>#</th>
            <th>Team</th>
            {numberColumns.map((column) => (
              <th key={column} class="num">
                {column}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map((row, i) => (
            <tr key={row.team_id} class={row.is_player ? 'is-player' : undefined}>
              <td class="faint">{i + 1}</td>
              <td>
                <span class="clip" title={row.name}>
                  {row.name}
                </span>
              </td>
              <td class="num">{row.played}</td>
              <td class="num">{row.won}</td>
              <td class="num">{row.drawn}</td>
              <td class="num">{row.lost}</td>
              <td class="num">{row.gf}</td>
              <td class="num">{row.ga}</td>
              <td class="num">{goalDifferenceText(row.gd)}</td>
              <td class="num">
                <b>{row.points}</b>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
