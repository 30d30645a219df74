import { useGame } from '../../state/GameProvider';
import { Card, PageHead } from '../../widgets/Card';
import { Money } from '../../widgets/Money';
import { StatTile } from '../../widgets/stats';

export function FinanceScreen() {
  const { game } = useGame();
  if (!game) return null;
  const { finance } = game;
  // The view lists the newest entry first; the ledger reads oldest first, like a statement.
  const entries = [...finance.ledger].reverse();

  return (
    <div class="content-inner">
      <PageHead title="Finance" sub="Balance, wages and the club ledger." />
      <div class="grid cols-3 mb">
        <StatTile label="Balance" value={<Money amount={finance.balance} />} />
        <StatTile label="Weekly wages" value={<Money amount={finance.weekly_wages} />} />
        <StatTile label="Transfer budget" value={<Money amount={finance.transfer_budget} />} />
      </div>
      <Card title="Ledger" tag={`${finance.ledger.length} entries`}>
        {entries.length === 0 ? (
          <div class="empty">No transactions yet.</div>
        ) : (
          <div class="tbl-scroll">
            <table class="tbl">
              <thead>
                <tr>
                  <th class="num" style={{ width: 70 }}>
                    Day
                  </th>
                  <th>Reason</th>
                  <th class="num">Amount</th>
                </tr>
              </thead>
              <tbody>
                {entries.map((entry, i) => (
                  <tr key={i}>
                    <td class="num faint">{entry.day}</td>
                    <td>{entry.reason}</td>
                    <td class="num">
                      <Money amount={entry.amount} />
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        )}
      </Card>
    </div>
  );
}
